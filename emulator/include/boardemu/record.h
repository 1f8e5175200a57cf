#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace boardemu {

// The 26 bytes the emulated board answers to its vendor request:
// "sDDD.DD sDDD.DD sDDD.DD FF" - yaw, pitch and roll in degrees with two
// decimals, then the shot-enabled and fire flags ('T' or 'F').
inline constexpr std::size_t kRecordLength = 26;
using Record = std::array<std::uint8_t, kRecordLength>;

// What a record says, in the units the board reports.
struct RecordFields {
    double yaw = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    bool shotEnabled = false;
    bool firePressed = false;
};

// Formats a well-formed record. Angles are rounded to 0.01 and clamped to
// -999.99 .. +999.99; -0.004 rounds to "+000.00"; NaN reads as zero.
// Flags give 'T' or 'F'.
Record formatRecord(const RecordFields& fields);
Record formatRecord(double yaw, double pitch, double roll, bool shotEnabled, bool firePressed);

// The fields of a well-formed record (each angle "sDDD.DD" with s '+' or
// '-', flags 'T' or anything else); nothing for any other bytes.
std::optional<RecordFields> parseRecord(const Record& record);

// "+000.00 +000.00 +000.00 FF": centred, both flags clear.
Record centredRecord();

// Raw bytes as they are to be answered, well-formed or not. Answers nothing
// unless `text` holds exactly kRecordLength bytes.
std::optional<Record> recordFromText(std::string_view text);

// The record as text (bytes copied as they are).
std::string recordText(const Record& record);

}  // namespace boardemu
