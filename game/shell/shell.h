#pragma once

#include "game_options.h"

// The game from start-up to shutdown: finds the board, opens the full-screen
// window, runs the event loop until Escape or a window close, then releases
// everything. Returns the exit status: 0 after a normal end, 1 when start-up
// failed (after printing one line that names what failed), 2 for a monitor
// that is not there. `options` are
// what the player chose, `files` where the saved aims are kept. Main thread.
int runGame(const GameOptions& options, const UserFiles& files);
