#pragma once

#include <optional>
#include <string>
#include <vector>

#include "boardemu/device_setup.h"

namespace boardsim {

// The words the command line and the control channel share for the
// sensor's faults.

// One value for all three angles, or yaw, pitch and roll. Finite numbers;
// `nonNegative` refuses values below zero (noise).
std::optional<boardemu::Angles> parseAngles(const std::vector<std::string>& words,
                                            bool nonNegative);

// An intermittent glitch: "N MODE" where MODE is none, stall, garbled,
// "short LEN" or "late MS"; "off" alone switches it off. Sets the glitch fields of `faults`.
bool parseGlitch(const std::vector<std::string>& words, boardemu::Faults& faults);

// "fire MS" or "shot MS": sets that flag's bounce.
bool parseBounce(const std::vector<std::string>& words, boardemu::Faults& faults);

}  // namespace boardsim
