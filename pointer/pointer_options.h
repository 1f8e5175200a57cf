#pragma once

#include <optional>
#include <string>

// How the pointer is moved.
enum class PointerBackend {
    Auto,    // uinput where /dev/uinput opens, else XTest where a display is set
    Uinput,  // an absolute device of the kernel's
    XTest,   // the X server's core pointer
};

// What boardpointer was asked to do.
struct PointerOptions {
    std::string board;  // bus and port path; "" : the first board found
    PointerBackend backend = PointerBackend::Auto;
    bool calibrate = false;  // calibrate first, even with a saved fit
    bool smooth = false;     // the 1-euro filter on the pointer's moves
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
