// libFuzzer target for the round trip between the emulated board's record
// formatter (boardemu::formatRecord) and the game's parser (parseBoardRecord):
// whatever angles a test or a boardsim "aim" command asks for, the board must
// answer a well-formed record that the game reads back as those angles,
// rounded to 0.01 and clamped to -999.99..+999.99.
//
// Input: three doubles (8 bytes each, any bit pattern: NaN and infinities
// included) and one byte of flags.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "board_record.h"
#include "boardemu/record.h"

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "record_format_fuzzer: %s\n", what);
        std::abort();
    }
}

bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// "sDDD.DD" at `at`, followed by a space.
void checkField(const boardemu::Record& record, std::size_t at, double asked, double parsed) {
    require(record[at] == '+' || record[at] == '-', "sign");
    for (std::size_t offset : {1u, 2u, 3u, 5u, 6u}) require(isDigit(record[at + offset]), "digit");
    require(record[at + 4] == '.', "decimal point");
    require(record[at + 7] == ' ', "separator");
    if (std::isnan(asked)) return;  // any well-formed value will do
    const double expected = std::clamp(asked, -999.99, 999.99);
    require(std::fabs(parsed - expected) <= 0.005 + 1e-9, "value not rounded to 0.01");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double angles[3];
    if (size < sizeof angles + 1) return 0;
    std::memcpy(angles, data, sizeof angles);
    const bool shotEnabled = data[sizeof angles] & 1;
    const bool firePressed = data[sizeof angles] & 2;

    const boardemu::Record record =
        boardemu::formatRecord(angles[0], angles[1], angles[2], shotEnabled, firePressed);
    BoardReading reading;
    require(parseBoardRecord(std::span<const std::uint8_t>(record), reading),
            "the game rejects the emulated board's record");
    checkField(record, 0, angles[0], reading.yaw);
    checkField(record, 8, angles[1], reading.pitch);
    checkField(record, 16, angles[2], reading.roll);
    require(reading.shotEnabled == shotEnabled && reading.firePressed == firePressed, "flags");
    return 0;
}
