/*
 * Converts between the fixed-length text record and its fields: three signed angles at offsets 0,
 * 8 and 16, and two T/F flags at 24 and 25. A record that went through parseRecord and
 * formatRecord keeps its angles to the hundredth, while the bytes outside the fields come back as
 * spaces. The functions share no state.
 */
#include "boardemu/record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace boardemu {
namespace {

// Writes "sDDD.DD" for `value` at `out`.
void formatAngle(double value, std::uint8_t* out) {
    if (std::isnan(value)) value = 0.0;  // lround would give an unusable LONG_MIN
    // Rounding once to whole hundredths lets a carry reach the integer part: 1.999 becomes 200 and
    // prints as +002.00, and -0.001 becomes 0 with a plus sign.
    long hundredths = std::lround(std::clamp(value, -999.99, 999.99) * 100.0);
    out[0] = hundredths < 0 ? '-' : '+';
    const int magnitude = static_cast<int>(std::labs(hundredths));  // at most 99999
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d.%02d", magnitude / 100 % 1000, magnitude % 100);
    std::copy(digits, digits + 6, out + 1);
}

bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Reads "sDDD.DD" at `in`.
std::optional<double> parseAngle(const std::uint8_t* in) {
    if (in[0] != '+' && in[0] != '-') return std::nullopt;
    if (in[4] != '.') return std::nullopt;
    long hundredths = 0;
    // The indices skip the point at 4: "-012.50" gathers 1250, which gives -12.5.
    for (int at : {1, 2, 3, 5, 6}) {
        if (!isDigit(in[at])) return std::nullopt;
        hundredths = hundredths * 10 + (in[at] - '0');
    }
    const double value = static_cast<double>(hundredths) / 100.0;
    return in[0] == '-' ? -value : value;
}

}  // namespace

std::optional<RecordFields> parseRecord(const Record& record) {
    const auto yaw = parseAngle(&record[0]);
    const auto pitch = parseAngle(&record[8]);
    const auto roll = parseAngle(&record[16]);
    if (!yaw || !pitch || !roll) return std::nullopt;
    // A flag byte other than 'T' reads as false; only a malformed angle makes the parse fail.
    return RecordFields{*yaw, *pitch, *roll, record[24] == 'T', record[25] == 'T'};
}

Record formatRecord(const RecordFields& fields) {
    Record record;
    record.fill(' ');
    formatAngle(fields.yaw, &record[0]);
    formatAngle(fields.pitch, &record[8]);
    formatAngle(fields.roll, &record[16]);
    record[24] = fields.shotEnabled ? 'T' : 'F';
    record[25] = fields.firePressed ? 'T' : 'F';
    return record;
}

Record formatRecord(double yaw, double pitch, double roll, bool shotEnabled, bool firePressed) {
    return formatRecord(RecordFields{yaw, pitch, roll, shotEnabled, firePressed});
}

Record centredRecord() { return formatRecord(RecordFields{}); }

std::optional<Record> recordFromText(std::string_view text) {
    // A longer text would be copied past the end of the array, so the length must match exactly.
    if (text.size() != kRecordLength) return std::nullopt;
    Record record;
    std::copy(text.begin(), text.end(), record.begin());
    return record;
}

std::string recordText(const Record& record) { return std::string(record.begin(), record.end()); }

}  // namespace boardemu
