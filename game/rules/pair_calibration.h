#pragma once

#include <bitset>
#include <span>

// The two-player calibration's steps, apart from the drawing: both players
// shoot each of the five targets (0 the middle, then top, bottom, left,
// right; 5 is the start prompt), in any order between them.
//
// With the fitted aim each seat needs the targets it has no shot of yet,
// the middle one first, and a seat with a fit kept needs only the middle
// one. A player away while a target was shown is asked for it again when
// back, alone, after the others' targets; the other player's shots and fit
// stand.

inline constexpr int kPairCalibrationTargets = 5;
inline constexpr int kPairPromptStep = kPairCalibrationTargets;

// One seat as the step in progress sees it.
struct CalibrationSeat {
    bool present = false;  // its board is there
    bool player = false;   // it has a player number (fired at the middle target)
    bool shot = false;     // it has shot the target shown
    // Fitted aim: its shot at this target failed the fit or doubted its
    // centre: it begins again.
    bool beganAgain = false;
    bool fitKept = false;                        // fitted aim: a fit is kept
    std::bitset<kPairCalibrationTargets> taken;  // fitted aim: the targets it has shots of
};

// Whether `seat` still has to shoot target `step` (0..4) with the fitted
// aim: it is there, and the middle target has no shot of it yet, or it is a
// player who has the middle one, no fit kept and no shot of this one.
bool needsTarget(const CalibrationSeat& seat, int step);

// The target shown is done: a board is there (at an edge target, a
// player's), and without the fitted aim every one of them has shot it (at
// the middle one every board there, each becoming a player); with it, no
// seat there needs it any more.
bool pairStepDone(std::span<const CalibrationSeat> seats, int step, bool fittedAim);

// The step after `step`: once a target (0..4) is done, or in every frame
// of the prompt (5). Without the fitted aim the targets in turn, and the
// prompt stays. With it: the middle target when a seat began again; else
// the next target that a seat there needs, after this one, then from the
// middle one on; the prompt when none does.
int pairNextStep(std::span<const CalibrationSeat> seats, int step, bool fittedAim);
