#pragma once

#include <optional>
#include <string>
#include <vector>

// A part of the X screen that shows on one monitor, in pixels of the screen.
struct ScreenMonitor {
    std::string name;  // as xrandr names it: "HDMI-1"
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What --output may name on $DISPLAY's screen.
struct ScreenMonitors {
    // The monitors as the desktop knows them, RandR 1.5's (xrandr
    // --listmonitors): each output that shows something is one, named as the
    // output, unless a monitor set up by name (xrandr --setmonitor) holds it.
    // On a server older than RandR 1.5, the outputs.
    std::vector<ScreenMonitor> monitors;
    // The outputs that show something, each with its CRTC's rectangle: an
    // output held by a named monitor still goes by its own name.
    std::vector<ScreenMonitor> outputs;
};

// Both in RandR's order; nothing, with `why` (one line, no newline), when the
// display or RandR cannot be had.
std::optional<ScreenMonitors> screenMonitors(std::string& why);

// The monitor called `name`, else the output; nothing when neither is.
std::optional<ScreenMonitor> monitorNamed(const ScreenMonitors& screen, const std::string& name);
