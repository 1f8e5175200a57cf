#pragma once

#include "game_options.h"

// `gallery --scores`: prints the arcade's high scores from the player's
// score file on stdout (one mode's with --mode, JSON with --json) and
// answers 0; "No scores yet." when there are none. A file that cannot be
// read: one line on stderr, 1. Opens no window and needs no board.
int printHighScores(const GameOptions& options, const UserFiles& files);
