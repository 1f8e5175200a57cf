#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

#include <X11/Xlib.h>

namespace boardsim {

// Where the program that boardsim runs shows itself: the topmost viewable
// top-level window (or a window manager's frame's child) whose _NET_WM_PID
// is the command's process or one of its descendants, so that a launcher
// script in between does not matter. The software board reads the pointer
// through that window's letterbox, wherever the window is; without one
// (no window yet, or no _NET_WM_PID) the whole screen counts, as before.
//
// Used on the follower's thread only, with its connection.
class GameWindow {
public:
    struct Place {
        int left = 0;  // on the root window
        int top = 0;
        int width = 0;
        int height = 0;
    };

    explicit GameWindow(Display* display) : display_(display) {}

    // The window's place now, for the command `command` (0: none yet).
    // Looks for the window at most every quarter of a second while it has
    // none, and forgets it once it is gone or hidden.
    std::optional<Place> placeFor(pid_t command);

private:
    bool belongsTo(Window window, pid_t command);
    Window find(pid_t command);

    Display* display_;
    Window window_ = 0;
    std::chrono::steady_clock::time_point nextSearch_{};
};

}  // namespace boardsim
