/*
 * Reads the window size and frame rate a player asks for and settles the rate to run at. Both
 * parsers rest on parseWholeNumber, so signs, spaces, trailing text and values out of range are
 * refused alike.
 */
#include "display_choice.h"

#include <algorithm>
#include <charconv>

std::optional<int> parseWholeNumber(std::string_view text, int least, int most) {
    // from_chars accepts a minus sign, so the first character is checked here.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < least || value > most) return std::nullopt;
    return value;
}

std::optional<WindowSize> parseWindowSize(std::string_view text) {
    // Split at the first x: "1600x900x2" leaves "900x2" as the height, which is refused.
    const std::size_t times = text.find('x');
    if (times == std::string_view::npos) return std::nullopt;
    const std::optional<int> width =
        parseWholeNumber(text.substr(0, times), kLeastWindowSide, kMostWindowSide);
    const std::optional<int> height =
        parseWholeNumber(text.substr(times + 1), kLeastWindowSide, kMostWindowSide);
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

std::optional<FrameRate> parseFrameRate(std::string_view text) {
    if (text == "display") return FrameRate{kDefaultFrameRate, true};
    const std::optional<int> perSecond = parseWholeNumber(text, kLeastFrameRate, kMostFrameRate);
    if (!perSecond) return std::nullopt;
    return FrameRate{*perSecond, false};
}

int framesPerSecond(const FrameRate& rate, int displayRate) {
    if (!rate.fromDisplay) return rate.perSecond;
    if (displayRate <= 0) return kDefaultFrameRate;
    // A display at 24 runs at 30, one at 144 keeps its rate and one at 500 runs at 360.
    return std::clamp(displayRate, kLeastFrameRate, kMostFrameRate);
}
