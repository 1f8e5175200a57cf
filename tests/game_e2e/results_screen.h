#pragma once

#include "game_run.h"

// The results screen: the score line and the play-again prompt, no target.
bool isResultsScreen(const screen::RgbImage& shot);

// Waits through the rest of a match that has just begun for the results
// screen, looking rarely while the match still has long to go. Answers the
// first results screenshot; nothing when none came within `timeout`.
std::optional<screen::RgbImage> waitForResults(GameRun& run,
                                               std::chrono::milliseconds timeout = 90s);
