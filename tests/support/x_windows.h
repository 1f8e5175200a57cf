#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/rgb_image.h"
#include "support/x_connection.h"

namespace screen {

// A top-level window (a child of the root: with no window manager the
// programs' own windows are exactly these).
struct WindowInfo {
    WindowId id = 0;
    Box geometry;           // position on the screen and size, without border
    bool viewable = false;  // mapped, and so are its ancestors
    std::string name;       // WM_NAME, empty if unset
};

// Queries run on the connection's thread and answer empty/false when the
// connection is down. Windows that vanish while being asked are skipped.

// The root's input-output children in stacking order, bottom first.
std::vector<WindowInfo> listTopLevelWindows(XConnection& connection);

// Waits at most `timeout`, checking every few milliseconds, for a viewable
// top-level window whose name contains `nameContains` (any window when
// empty); answers the topmost such window.
std::optional<WindowInfo> waitForViewableWindow(XConnection& connection,
                                                std::chrono::milliseconds timeout,
                                                std::string_view nameContains = {});

// Waits at most `timeout` until `window` is no longer viewable (unmapped or
// destroyed); answers whether that happened.
bool waitUntilWindowGone(XConnection& connection, WindowId window,
                         std::chrono::milliseconds timeout);

// Moves and resizes `window` as a window manager would when the player drags
// it; answers whether the server took it.
bool moveAndResizeWindow(XConnection& connection, WindowId window, const Box& to);

}  // namespace screen
