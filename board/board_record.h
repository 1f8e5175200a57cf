#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The board's answer to its vendor request: 26 ASCII bytes,
// "sDDD.DD sDDD.DD sDDD.DD FF" - three signed angles with two decimals
// (yaw, pitch, roll) and two flags ('T' sets a flag).
inline constexpr std::size_t kBoardRecordLength = 26;

struct BoardReading {
    double yaw = 0.0;          // degrees; horizontal aim
    double pitch = 0.0;        // degrees; vertical aim
    double roll = 0.0;         // degrees; parsed, unused by the game
    bool shotEnabled = false;  // byte 24
    bool firePressed = false;  // byte 25, the fire button
};

// Parses one record from the start of `record`.
// Only byte 0 is validated: it must be '+' or '-', otherwise there is no
// record, false is returned and `reading` keeps what it held. Digits are not
// checked (a non-digit adds its code minus '0' at its place), the other sign
// bytes only count when they are '-', and the separator bytes are ignored.
// A buffer shorter than a record is rejected the same way, so the parser
// never reads past the bytes it is given.
bool parseBoardRecord(std::span<const std::uint8_t> record, BoardReading& reading);
