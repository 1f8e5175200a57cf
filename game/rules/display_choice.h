#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sprite_geometry.h"

// Where and how fast the game is shown, as the player chooses it. Without a
// choice: full screen on the first monitor at 60 frames a second.

// A window's size in pixels; the game's 1280 x 720 picture is letterboxed in it.
struct WindowSize {
    int width = kWindowWidth;
    int height = kWindowHeight;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
inline constexpr int kLeastWindowSide = 160;
inline constexpr int kMostWindowSide = 16384;

// "WxH" (e.g. "1600x900"), each side from 160 to 16384.
std::optional<WindowSize> parseWindowSize(std::string_view text);

// The frame rate: a number of frames a second, or the monitor's own rate.
inline constexpr int kDefaultFrameRate = 60;
inline constexpr int kLeastFrameRate = 30;
inline constexpr int kMostFrameRate = 360;
struct FrameRate {
    int perSecond = kDefaultFrameRate;
    bool fromDisplay = false;  // the monitor's refresh rate, where it can be told
    friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// "30" to "360", or "display".
std::optional<FrameRate> parseFrameRate(std::string_view text);

// The rate to run at, once the monitor's refresh rate is known (0: it
// cannot be told): `displayRate` for --fps display, within 30 to 360, or
// 60 where it is unknown.
int framesPerSecond(const FrameRate& rate, int displayRate);

// A whole number from `least` to `most` written as plain decimal digits.
std::optional<int> parseWholeNumber(std::string_view text, int least, int most);
