#include "fitted_calibration.h"

#include "screen_layout.h"

namespace {

// Edge shots refused in a row before the centre is taken again: a centre
// shot that missed (a click meant to focus the window) makes every edge
// shot look wrong, while a player who misses now and then gets three tries.
constexpr int kRefusalsBeforeCentre = 4;
constexpr ScreenExtent kWindowExtent{kWindowWidth, kWindowHeight};

CalibrationShot shotAt(int step, const BoardReading& pressed) {
    const float half = kTargetSize / 2.0f;
    const Position corner = kCalibrationTargetCorners[step];
    return CalibrationShot{corner.x + half, corner.y + half, pressed.yaw, pressed.pitch};
}

}  // namespace

FittedShot takeFittedShot(FittedAimState& fitted, int step, const BoardReading& pressed) {
    const CalibrationShot shot = shotAt(step, pressed);
    if (step == 0) {
        fitted.shots.assign(1, shot);
        fitted.refusalsInARow = 0;
        fitted.centreDoubted = false;
        if (!fitted.takeAllFive) return FittedShot::CentreOnly;
        fitted.misfire = Misfire::None;
        return FittedShot::CentreTaken;
    }
    fitted.fitFailed = false;
    fitted.misfire = judgeCalibrationShot(fitted.shots, shot, kWindowExtent);
    if (fitted.misfire != Misfire::None) {
        if (++fitted.refusalsInARow < kRefusalsBeforeCentre) return FittedShot::Again;
        // The edge shots are judged against the centre: take it, and them, anew.
        fitted.misfire = Misfire::None;
        fitted.centreDoubted = true;
        return FittedShot::CentreAgain;
    }
    fitted.refusalsInARow = 0;
    fitted.shots.push_back(shot);
    if (step + 1 < static_cast<int>(kCalibrationTargetCorners.size())) return FittedShot::Taken;

    const std::optional<AimFit> fit = fitAim(fitted.shots);
    if (!fit) {
        fitted.fitFailed = true;
        return FittedShot::FitFailed;
    }
    fitted.fit = fit;
    fitted.takeAllFive = false;
    if (fitted.saved) fitted.saved->save(fitted.board, *fit);
    return FittedShot::Fitted;
}

void prepareFittedAim(FittedAimState& fitted, const std::string& board,
                      const std::filesystem::path& savedAims, bool recalibrate) {
    fitted.board = board;
    if (!savedAims.empty()) fitted.saved.emplace(savedAims);
    if (fitted.saved && !recalibrate) fitted.fit = fitted.saved->load(fitted.board);
    fitted.takeAllFive = !fitted.fit;
}

const char* misfireNotice(const FittedAimState& fitted) {
    if (fitted.fitFailed) return "THE AIM DID NOT FIT: SHOOT 5 TARGETS AGAIN!";
    if (fitted.centreDoubted) return "4 MISSES: THE CENTRE MAY BE OFF, SHOOT IT AGAIN!";
    switch (fitted.misfire) {
        case Misfire::WrongSide: return "WRONG SIDE OF THE CENTRE: SHOOT THIS TARGET AGAIN!";
        case Misfire::TooClose: return "TOO CLOSE TO THE CENTRE: SHOOT THIS TARGET AGAIN!";
        case Misfire::OffTarget:
        case Misfire::Disagrees: return "THAT SHOT MISSED THE TARGET: SHOOT IT AGAIN!";
        case Misfire::None: break;
    }
    return nullptr;
}
