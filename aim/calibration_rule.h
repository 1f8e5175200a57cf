#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "aim_fit.h"

// The five-shot calibration, one rule for the game and boardpointer, in the
// units of any screen: a shot at the middle target, then one at each of
// four edge targets. An edge shot that no seat can give is refused (the
// misfire judge) and that target asked again; after four refused in a row
// the centre shot itself is doubted and the sequence begins again at the
// middle; the fifth accepted shot makes the fit, or, when the five give no
// seat, the sequence begins again. Which targets are where, what is said
// and when fire counts are each program's own.
//
// The caller keeps the step (the target shot at, 0 the middle .. 4) and
// moves it as stepAfter says; two players calibrating on one target each
// keep a round of their own. Pure value types; any thread.

inline constexpr int kCalibrationTargets = 5;
// Edge shots refused in a row before the centre is taken again: a centre
// shot that missed (a click meant to focus a window) makes every edge shot
// look wrong, while a player who misses now and then gets three tries.
inline constexpr int kRefusalsBeforeCentre = 4;

// What one calibration has taken so far.
struct CalibrationRound {
    std::vector<CalibrationShot> shots;  // accepted, the centre first
    std::bitset<5> taken;                // the targets (by step) that `shots` holds
    Misfire misfire = Misfire::None;     // why the last edge shot was refused
    int refusalsInARow = 0;              // edge shots refused since the last taken
    bool centreDoubted = false;          // until the centre is shot again
    bool fitFailed = false;              // until the next edge shot
    std::optional<AimFit> fit;           // once Fitted
};

enum class CalibrationOutcome {
    CentreTaken,  // the middle: the edge targets follow
    Refused,      // an edge shot refused (round.misfire says why): this target again
    CentreAgain,  // refused once too often in a row: the middle anew
    Taken,        // an edge shot accepted: the next target
    Fitted,       // the fifth taken: round.fit holds the fit
    FitFailed,    // the fifth taken, but the five give no seat: all five anew
};

// The shot at target `step` (0..4): the target's centre and the reading of
// the press, in the units of `screen`. The fifth shot taken fits, whichever
// target it was: with two players a target missed while away comes last.
CalibrationOutcome takeCalibrationShot(CalibrationRound& round, int step,
                                       const CalibrationShot& shot, ScreenExtent screen);

// The target of the next shot after `outcome` at `step`; kCalibrationTargets
// once fitted.
int stepAfter(CalibrationOutcome outcome, int step);
