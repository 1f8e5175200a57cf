/*
 * Turns a press at a calibration target into a shot for the shared rule and translates the rule's
 * outcome for the game's scenes. FittedAimState carries everything between calls: prepareFittedAim
 * comes first, since it sets the board's place and the store that takeFittedShot later saves to.
 * The rule leaves its refusals in the round, where misfireNotice reads them.
 */
#include "fitted_calibration.h"

#include <cstdio>
#include <string>

#include "screen_layout.h"

namespace {

constexpr ScreenExtent kWindowExtent{kWindowWidth, kWindowHeight};

// The table holds top-left corners, so half the target's size is added to pair the reading with
// the target's centre; `step` must be a valid index into it.
CalibrationShot shotAt(int step, const BoardReading& pressed) {
    const float half = kTargetSize / 2.0f;
    const Position corner = kCalibrationTargetCorners[step];
    return CalibrationShot{corner.x + half, corner.y + half, pressed.yaw, pressed.pitch};
}

}  // namespace

FittedShot takeFittedShot(FittedAimState& fitted, int step, const BoardReading& pressed) {
    CalibrationRound& round = fitted.round;
    switch (takeCalibrationShot(round, step, shotAt(step, pressed), kWindowExtent)) {
        case CalibrationOutcome::CentreTaken:
            // With a fit already kept, the centre alone is enough to start.
            return fitted.takeAllFive ? FittedShot::CentreTaken : FittedShot::CentreOnly;
        case CalibrationOutcome::Refused: return FittedShot::Again;
        case CalibrationOutcome::CentreAgain: return FittedShot::CentreAgain;
        case CalibrationOutcome::Taken: return FittedShot::Taken;
        case CalibrationOutcome::FitFailed: return FittedShot::FitFailed;
        case CalibrationOutcome::Fitted: break;
    }
    // Only a fifth shot that gave a fit gets here; the other outcomes have returned.
    fitted.fit = round.fit;
    fitted.takeAllFive = false;
    std::string problem;
    // A failed save is only printed: the new fit stays in use for this run.
    if (fitted.saved && !fitted.saved->save(fitted.board, *round.fit, problem))
        std::printf("%s\n", problem.c_str());
    return FittedShot::Fitted;
}

void prepareFittedAim(FittedAimState& fitted, const std::string& board,
                      const std::filesystem::path& savedAims, bool recalibrate) {
    fitted.board = board;
    if (!savedAims.empty()) fitted.saved.emplace(savedAims);
    if (fitted.saved && !recalibrate) {
        std::string problem;
        fitted.fit = fitted.saved->load(fitted.board, problem);
        if (!problem.empty()) std::printf("%s\n", problem.c_str());
    }
    // Without a loaded fit, because none was found or recalibration skipped the load, all five
    // targets are due.
    fitted.takeAllFive = !fitted.fit;
}

// The order matters: a failed fit or a doubted centre outranks the single shot's misfire, because
// each sends the player to a different target.
const char* misfireNotice(const FittedAimState& fitted) {
    if (fitted.round.fitFailed) return "THE AIM DID NOT FIT: SHOOT 5 TARGETS AGAIN!";
    if (fitted.round.centreDoubted) return "4 MISSES: THE CENTRE MAY BE OFF, SHOOT IT AGAIN!";
    switch (fitted.round.misfire) {
        case Misfire::WrongSide: return "WRONG SIDE OF THE CENTRE: SHOOT THIS TARGET AGAIN!";
        case Misfire::TooClose: return "TOO CLOSE TO THE CENTRE: SHOOT THIS TARGET AGAIN!";
        case Misfire::OffTarget:
        case Misfire::Disagrees: return "THAT SHOT MISSED THE TARGET: SHOOT IT AGAIN!";
        case Misfire::None: break;
    }
    return nullptr;
}
