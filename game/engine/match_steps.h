#pragma once

#include <vector>

#include "game_state.h"
#include "seat.h"

// The steps every match takes, in one place for every mode (one player or
// two, and the modes to come): a mode's scenes are its own rules between
// these steps. Main thread.

// The seats that play: the one-player game's own fields, or each of the two
// players' seats.
std::vector<SeatView> matchSeats(GameState& state);

// The match begins from the calibration: it ends kMatchSeconds of game
// clock from now, a target is due, every seat's hits are cleared and its
// aim built once (the one-player game also keeps the fixed seat's model in
// aimModel), and the calibration is back at step 0. `play` is the mode's
// scene from the next frame on.
void startMatch(GameState& state, Scene play);

// First in each frame of the match: with no time left, `results` follows
// from the next frame (this one is still played); the countdown's sounds;
// a new target when one is due.
void beginMatchFrame(GameState& state, Scene results);

// Moves the match's target to a random place where it lies wholly in the
// window (x drawn first) and clears needNewTarget.
void placeNewTarget(GameState& state);

// The time left, "TIME: 42", at the top right (into timeText).
void drawMatchTime(GameState& state);
