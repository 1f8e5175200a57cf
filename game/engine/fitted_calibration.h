#pragma once

#include <filesystem>
#include <string>

#include "board_record.h"
#include "fitted_aim_state.h"

// The fitted aim's calibration shots, as both games take them: the shot at
// calibration target `step` (0..4) with the reading of the press.
enum class FittedShot {
    CentreTaken,  // step 0: the centre; the edge targets follow
    CentreOnly,   // step 0: the centre, and a fit is kept: the match may start
    Again,        // refused (fitted.round.misfire says why): this target again
    CentreAgain,  // refused once too often in a row: the centre may be off, take it anew
    Taken,        // accepted: the next target
    Fitted,       // the fifth taken: fitted.fit holds the new fit, saved
    FitFailed,    // the fifth taken, but the five give no fit: all five again
};
FittedShot takeFittedShot(FittedAimState& fitted, int step, const BoardReading& pressed);

// The fitted aim's start for the board at `board` (its place on the bus):
// its saved fit, unless all five are to be taken anyway. No saved fits
// without a file name.
void prepareFittedAim(FittedAimState& fitted, const std::string& board,
                      const std::filesystem::path& savedAims, bool recalibrate);

// The one line that says why the last shot was not taken; none when it was.
const char* misfireNotice(const FittedAimState& fitted);
