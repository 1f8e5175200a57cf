#pragma once

#include <string>

#include "support/rgb_image.h"
#include "support/x_connection.h"

namespace screen {

// Makes a RandR 1.5 monitor named `name` over `area` of the screen, as
// `xrandr --setmonitor` does; with `holdsOutput`, it holds the screen's
// first output, whose own monitor then goes. It lasts as long as
// `connection` (the server drops a client's monitors when it leaves). False
// when RandR 1.5 is missing or the server refused it.
bool addMonitor(XConnection& connection, const std::string& name, const Box& area,
                bool holdsOutput);

}  // namespace screen
