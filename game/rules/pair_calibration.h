#pragma once

#include <span>

// The two-player calibration's steps, apart from the drawing: both players
// shoot each of the five targets (0 the middle, then top, bottom, left,
// right; 5 is the start prompt), in any order between them.

// One seat as the step in progress sees it.
struct CalibrationSeat {
    bool present = false;      // its board is there
    bool player = false;       // it has a player number (fired at the middle target)
    bool shot = false;         // it has shot the target shown
    bool beginsAgain = false;  // fitted aim: its fit failed, or its centre is in doubt
    bool fitKept = false;      // fitted aim: a fit is kept, only the centre is needed
};

inline constexpr int kPairPromptStep = 5;

// The target shown is done: every player whose board is there has shot it
// (at the middle one every board there, each becoming a player), and
// someone has.
bool pairStepDone(std::span<const CalibrationSeat> seats, int step);

// The step after a done `step` (0..4): the middle target again when a
// seat begins again; the prompt after the middle one when, with the fitted
// aim, every seat has a fit kept; else the next target.
int pairNextStep(std::span<const CalibrationSeat> seats, int step, bool fittedAim);
