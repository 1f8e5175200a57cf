#pragma once

#include <string>

// The monitors as Allegro sees them (after al_init), numbered from 1 in the
// desktop's order. Main thread.

// One line per monitor: "1: 1920 x 1080 at 0, 0".
std::string monitorList();

// Whether monitor `number` (1 the first) exists; if not, `problem` is one
// line that names those that do.
bool monitorExists(int number, std::string& problem);
