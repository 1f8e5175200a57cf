#pragma once

#include <optional>
#include <string>
#include <vector>

#include "aim_fit.h"
#include "saved_aims.h"

// What the fitted aim keeps between frames and matches (only used when the
// player asked for it; see game_options.h).
struct FittedAimState {
    std::optional<AimFit> fit;           // this board's: fitted in this run, or saved
    bool takeAllFive = true;             // the next calibration takes all five targets
    std::vector<CalibrationShot> shots;  // accepted in this calibration, the centre first
    // Why the last shot was not taken (shown until the next accepted one);
    // fitFailed: the five shots gave no aim and calibration begins again.
    Misfire misfire = Misfire::None;
    bool fitFailed = false;
    // Edge shots refused since the last one taken; after a few the centre
    // shot itself is doubted and taken again (centreDoubted, shown until
    // the centre is taken).
    int refusalsInARow = 0;
    bool centreDoubted = false;
    // The fit of this calibration is already the aim (MatchAiming::aim), for
    // the preview and then the match; the match start builds no other.
    bool aimFromThisFit = false;
    std::optional<SavedAims> saved;  // where fits are kept; none without a home
    std::string board;               // the board's place on the bus
    double previewEndTime = 0.0;     // game clock at which the preview ends
};
