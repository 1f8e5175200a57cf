/*
 * Runs one calibration round, a shot at a time. Step 0 starts the round with the centre shot;
 * later steps are judged against the accepted shots, so step 0 must come first. The caller hands
 * each outcome to stepAfter to learn the next target.
 */
#include "calibration_rule.h"

CalibrationOutcome takeCalibrationShot(CalibrationRound& round, int step,
                                       const CalibrationShot& shot, ScreenExtent screen) {
    // fit and fitFailed are left alone here: a failure stays visible until the next edge shot.
    if (step == 0) {
        round.shots.assign(1, shot);
        round.taken.reset();
        round.taken.set(0);
        round.misfire = Misfire::None;
        round.refusalsInARow = 0;
        round.centreDoubted = false;
        return CalibrationOutcome::CentreTaken;
    }
    round.fitFailed = false;
    round.misfire = judgeCalibrationShot(round.shots, shot, screen);
    if (round.misfire != Misfire::None) {
        // Refusals one to three ask for the same target; the fourth gives up on the centre.
        if (++round.refusalsInARow < kRefusalsBeforeCentre) return CalibrationOutcome::Refused;
        // The edge shots are judged against the centre: take it, and them, anew.
        round.misfire = Misfire::None;
        round.centreDoubted = true;
        // Only the marks are cleared; the old shots stay in round.shots until step 0 replaces
        // them.
        round.taken.reset();
        return CalibrationOutcome::CentreAgain;
    }
    round.refusalsInARow = 0;
    round.shots.push_back(shot);
    round.taken.set(static_cast<std::size_t>(step));
    if (round.shots.size() < static_cast<std::size_t>(kCalibrationTargets))
        return CalibrationOutcome::Taken;
    round.fit = fitAim(round.shots);
    if (!round.fit) {
        round.fitFailed = true;
        round.taken.reset();
        return CalibrationOutcome::FitFailed;
    }
    return CalibrationOutcome::Fitted;
}

int stepAfter(CalibrationOutcome outcome, int step) {
    switch (outcome) {
        case CalibrationOutcome::CentreTaken: return 1;
        case CalibrationOutcome::Refused: return step;
        case CalibrationOutcome::Taken: return step + 1;
        case CalibrationOutcome::Fitted: return kCalibrationTargets;
        case CalibrationOutcome::CentreAgain:
        case CalibrationOutcome::FitFailed: break;
    }
    return 0;
}
