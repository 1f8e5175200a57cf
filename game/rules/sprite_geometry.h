#pragma once

#include <cstdint>

// Sizes of the window and of the two sprites, in pixels.
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 720;
inline constexpr int kTargetSize = 128;
inline constexpr int kCrosshairSize = 96;

// Top-left corner of the crosshair sprite whose picture is centred on the
// aimed window coordinate (one axis). Saturates at the 32-bit ends, which the
// aim model returns for points far outside the window.
constexpr std::int32_t crosshairCornerFor(std::int32_t aimedPoint) {
    const std::int64_t corner = static_cast<std::int64_t>(aimedPoint) - kCrosshairSize / 2;
    return corner < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(corner);
}
