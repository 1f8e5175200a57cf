/*
 * Decodes the fixed-layout ASCII record into a BoardReading; both checks come before the first
 * write, so a rejected buffer cannot leave a half-updated reading.
 */
#include "board_record.h"

namespace {

// One field: sign byte, three integer digits, a separator, two decimals.
double parseValue(std::span<const std::uint8_t> record, std::size_t signAt) {
    auto digit = [&](std::size_t offset) { return record[signAt + offset] - '0'; };
    const double sign = record[signAt] == '-' ? -1.0 : 1.0;
    // For "-005.67" this gives 5, then 0.6 and 0.07 are added and the sign makes it -5.67.
    double value = static_cast<double>(digit(1) * 100 + digit(2) * 10 + digit(3));
    value += digit(5) * 0.1;
    value += digit(6) * 0.01;
    return value * sign;
}

}  // namespace

bool parseBoardRecord(std::span<const std::uint8_t> record, BoardReading& reading) {
    if (record.size() < kBoardRecordLength) return false;
    if (record[0] != '+' && record[0] != '-') return false;

    reading.yaw = parseValue(record, 0);
    reading.pitch = parseValue(record, 8);
    reading.roll = parseValue(record, 16);
    reading.shotEnabled = record[24] == 'T';
    reading.firePressed = record[25] == 'T';
    return true;
}
