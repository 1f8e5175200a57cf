/*
 * Turns words already split by the caller into angles and fault settings. Two strict number
 * parsers lie beneath them all and refuse empty words, trailing text and values out of range. The
 * fault parsers check everything before they write, so refused words leave the earlier settings in
 * force.
 */
#include "sensor_words.h"

#include <cmath>
#include <cstdlib>

namespace boardsim {
namespace {

// An overflow such as 1e999 becomes infinity, which isfinite refuses along with a typed "inf" or
// "nan".
bool parseFinite(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

// strtol clamps an overflowing number to the limits of long; the callers' ranges lie well inside
// those, so the range check refuses it without errno.
bool parseWhole(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

}  // namespace

std::optional<boardemu::Angles> parseAngles(const std::vector<std::string>& words,
                                            bool nonNegative) {
    if (words.size() != 1 && words.size() != 3) return std::nullopt;
    double values[3] = {};
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!parseFinite(words[i], values[i]) || (nonNegative && values[i] < 0.0))
            return std::nullopt;
    }
    if (words.size() == 1) values[1] = values[2] = values[0];
    return boardemu::Angles{values[0], values[1], values[2]};
}

bool parseGlitch(const std::vector<std::string>& words, boardemu::Faults& faults) {
    using boardemu::AnswerMode;
    if (words.size() == 1 && words[0] == "off") {
        // Only the period is cleared; mode, length and delay keep their values until the next
        // glitch is set.
        faults.glitchEvery = 0;
        return true;
    }
    long every = 0;
    long length = 0;
    if (words.size() < 2 || !parseWhole(words[0], 1, 1000000, every)) return false;
    AnswerMode mode;
    // The word count is part of each match, so "10 stall 5" is refused rather than its last word
    // ignored.
    if (words[1] == "none" && words.size() == 2) mode = AnswerMode::None;
    else if (words[1] == "stall" && words.size() == 2) mode = AnswerMode::Stall;
    else if (words[1] == "garbled" && words.size() == 2) mode = AnswerMode::Garbled;
    else if (words[1] == "short" && words.size() == 3 && parseWhole(words[2], 0, 25, length))
        mode = AnswerMode::Short;
    else if (words[1] == "late" && words.size() == 3 && parseWhole(words[2], 1, 3600000, length))
        mode = AnswerMode::Normal;
    else return false;
    // All four fields are written, so nothing of an earlier glitch remains: "10 late 200" gives
    // period 10, mode Normal, length 0 and a delay of 200 ms.
    faults.glitchEvery = static_cast<unsigned>(every);
    faults.glitchMode = mode;
    faults.glitchShortLength = mode == AnswerMode::Short ? static_cast<std::size_t>(length) : 0;
    faults.glitchDelay = std::chrono::milliseconds(words[1] == "late" ? length : 0);
    return true;
}

bool parseDelay(const std::string& text, std::chrono::milliseconds& delay) {
    long ms = 0;
    if (!parseWhole(text, 0, 3600000, ms)) return false;
    delay = std::chrono::milliseconds(ms);
    return true;
}

bool parseShortLength(const std::string& text, std::size_t& length) {
    long bytes = 0;
    if (!parseWhole(text, 0, 4096, bytes)) return false;
    length = static_cast<std::size_t>(bytes);
    return true;
}

bool parseBounce(const std::vector<std::string>& words, boardemu::Faults& faults) {
    long ms = 0;
    if (words.size() != 2 || !parseWhole(words[1], 0, 60000, ms)) return false;
    if (words[0] == "fire") faults.fireBounce = std::chrono::milliseconds(ms);
    else if (words[0] == "shot") faults.shotBounce = std::chrono::milliseconds(ms);
    else return false;
    return true;
}

}  // namespace boardsim
