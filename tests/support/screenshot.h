#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "support/rgb_image.h"
#include "support/x_connection.h"

namespace screen {

// Copies the whole root window (what a person would see on the screen) with
// XGetImage. Nothing when the connection is down or the server refuses.
// Runs on the connection's thread.
std::optional<RgbImage> captureScreen(XConnection& connection);

// Takes screenshots every `interval` until one satisfies `accept`, for at
// most `timeout`. Answers the accepted screenshot, or nothing on time-out or
// a lost connection.
std::optional<RgbImage> waitForScreen(
    XConnection& connection, std::chrono::milliseconds timeout,
    const std::function<bool(const RgbImage&)>& accept,
    std::chrono::milliseconds interval = std::chrono::milliseconds(20));

}  // namespace screen
