#pragma once

#include <optional>
#include <string>

#include "active_area.h"
#include "pointer_output.h"

// How the pointer is moved.
enum class PointerBackend {
    Auto,    // uinput where /dev/uinput opens, else XTest where a display is set
    Uinput,  // an absolute device of the kernel's
    XTest,   // the X server's core pointer
};

// How long the board's reader pauses after each answer, in milliseconds:
// 0 asks again at once, at the board's own pace, as a light gun's users
// want it; at most 20.
inline constexpr int kDefaultPollIntervalMs = 0;
inline constexpr int kLongestPollIntervalMs = 20;

// What boardpointer was asked to do.
struct PointerOptions {
    std::string board;  // bus and port path; "" : the first board found
    PointerBackend backend = PointerBackend::Auto;
    bool calibrate = false;                       // calibrate first, even with a saved fit
    bool smooth = false;                          // the 1-euro filter on the pointer's moves
    PointerDevice device = PointerDevice::Mouse;  // uinput only
    int pollIntervalMs = kDefaultPollIntervalMs;
    // The part of the screen aimed over, in its pixels: a rectangle, or the
    // largest centred one of a shape; neither: the whole output.
    std::optional<PointerRect> area;
    std::optional<PointerExtent> aspect;
    // XTest: the monitor (RandR 1.5, or an output by its name) the pointer
    // stays on and the area lies on; "list" lists them; empty: the whole screen.
    std::string output;
};

// Options to run with, or the status to end with at once after `message`
// (help and version on standard output with 0, a usage error on standard
// error with 2).
struct ParsedPointerCommandLine {
    std::optional<PointerOptions> options;
    int exitStatus = 0;
    std::string message;
};

ParsedPointerCommandLine parsePointerOptions(int argc, const char* const* argv);
