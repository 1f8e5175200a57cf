#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "boardemu/device_setup.h"

namespace boardsim {

// The words the command line and the control channel share for the
// board's faults, with the same ranges.

// One value for all three angles, or yaw, pitch and roll. Finite numbers;
// `nonNegative` refuses values below zero (noise).
std::optional<boardemu::Angles> parseAngles(const std::vector<std::string>& words,
                                            bool nonNegative);

// An intermittent glitch: "N MODE" where MODE is none, stall, garbled,
// "short LEN" or "late MS"; "off" alone switches it off. Sets the glitch fields of `faults`.
bool parseGlitch(const std::vector<std::string>& words, boardemu::Faults& faults);

// The answer faults as --delay and --short take them (0 to 3600000 ms, 0 to
// 4096 bytes); the control channel's "delay MS" and "answer short N" take
// the same. False, and nothing changed, when out of range or malformed.
bool parseDelay(const std::string& text, std::chrono::milliseconds& delay);
bool parseShortLength(const std::string& text, std::size_t& length);

// "fire MS" or "shot MS": sets that flag's bounce.
bool parseBounce(const std::vector<std::string>& words, boardemu::Faults& faults);

}  // namespace boardsim
