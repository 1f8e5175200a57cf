#pragma once

#include <optional>
#include <string>
#include <vector>

#include "aim_fit.h"
#include "calibration_rule.h"
#include "saved_aims.h"

// What the fitted aim keeps between frames and matches (only used when the
// player asked for it; see game_options.h).
struct FittedAimState {
    std::optional<AimFit> fit;  // this board's: fitted in this run, or saved
    bool takeAllFive = true;    // the next calibration takes all five targets
    // This calibration's shots, refusals and doubts (the rule shared with
    // boardpointer).
    CalibrationRound round;
    // The fit of this calibration is already the aim (MatchAiming::aim), for
    // the preview and then the match; the match start builds no other.
    bool aimFromThisFit = false;
    std::optional<SavedAims> saved;  // where fits are kept; none without a home
    std::string board;               // the board's place on the bus
    double previewEndTime = 0.0;     // game clock at which the preview ends
};
