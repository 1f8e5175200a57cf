// libFuzzer target for parseBoardRecord: the 26 bytes it reads come from the
// board over USB, so any byte string must be safe to parse.
//
// libFuzzer hands over a heap copy of exactly `size` bytes, so AddressSanitizer
// stops the run on any read past the input. Beyond that the target checks what
// the parser promises its callers:
//  - a record is accepted exactly when there are 26 bytes or more and byte 0
//    is '+' or '-'; a rejected record leaves the reading untouched;
//  - only the first 26 bytes count (the game hands over its whole 64-byte
//    buffer): parsing just those gives the very same reading;
//  - the flags are set exactly by 'T';
//  - a value whose digit places hold digits lies within -999.99..+999.99 and
//    is negative only with a '-' sign.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "board_record.h"

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "board_record_fuzzer: %s\n", what);
        std::abort();
    }
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameReading(const BoardReading& a, const BoardReading& b) {
    return sameBits(a.yaw, b.yaw) && sameBits(a.pitch, b.pitch) && sameBits(a.roll, b.roll) &&
           a.shotEnabled == b.shotEnabled && a.firePressed == b.firePressed;
}

bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The field starting with its sign at `signAt`: sign, three digits, a
// separator, two digits.
void checkValue(std::span<const std::uint8_t> record, std::size_t signAt, double value,
                const char* name) {
    require(std::isfinite(value), name);
    for (std::size_t offset : {1u, 2u, 3u, 5u, 6u}) {
        if (!isDigit(record[signAt + offset])) return;
    }
    require(std::fabs(value) <= 999.99 + 1e-9, name);
    if (value < 0) require(record[signAt] == '-', name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);

    // A reading that no record of digits can produce, to see whether a
    // rejected record wrote anything.
    const BoardReading untouched{-12345.5, 54321.25, 0.125, true, false};
    BoardReading reading = untouched;
    const bool accepted = parseBoardRecord(input, reading);

    const bool wellSigned = size > 0 && (data[0] == '+' || data[0] == '-');
    require(accepted == (size >= kBoardRecordLength && wellSigned),
            "accepted a record it must reject, or the other way round");
    if (!accepted) {
        require(sameReading(reading, untouched), "a rejected record changed the reading");
        return 0;
    }

    BoardReading fromRecordOnly = untouched;
    require(parseBoardRecord(input.first(kBoardRecordLength), fromRecordOnly),
            "the first 26 bytes alone were rejected");
    require(sameReading(reading, fromRecordOnly), "bytes after the record changed the reading");

    require(reading.shotEnabled == (data[24] == 'T'), "shotEnabled differs from byte 24");
    require(reading.firePressed == (data[25] == 'T'), "firePressed differs from byte 25");
    checkValue(input, 0, reading.yaw, "yaw out of range for its digits");
    checkValue(input, 8, reading.pitch, "pitch out of range for its digits");
    checkValue(input, 16, reading.roll, "roll out of range for its digits");
    return 0;
}
