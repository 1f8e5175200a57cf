// The two-player calibration's steps: when the target shown is done, and
// which step follows it.
#include "pair_calibration.h"

#include <array>

#include <gtest/gtest.h>

namespace {

using Seats = std::array<CalibrationSeat, 2>;

// present, player, shot, beginsAgain, fitKept
constexpr CalibrationSeat kShot{true, true, true};
constexpr CalibrationSeat kToShoot{true, true, false};
constexpr CalibrationSeat kAway{false, true, false};
constexpr CalibrationSeat kNewBoardToShoot{true, false, false};

TEST(PairCalibration, ATargetIsDoneWhenEveryPlayerThereHasShotIt) {
    const struct {
        const char* what;
        Seats seats;
        int step;
        bool done;
    } cases[] = {
        {"both shot", {kShot, kShot}, 2, true},
        {"one still to shoot", {kShot, kToShoot}, 2, false},
        {"the other is away", {kShot, kAway}, 2, true},
        {"both away", {kAway, kAway}, 2, false},
        {"nobody shot yet", {kToShoot, kToShoot}, 0, false},
        {"at the middle a board with no player yet counts", {kShot, kNewBoardToShoot}, 0, false},
        {"at an edge it does not", {kShot, kNewBoardToShoot}, 3, true},
    };
    for (const auto& c : cases) EXPECT_EQ(pairStepDone(c.seats, c.step), c.done) << c.what;
}

TEST(PairCalibration, TheNextStepFollowsTheTargetsUnlessAFitBeginsAgainOrBothAreKept) {
    const CalibrationSeat fitKept{true, true, true, false, true};
    const CalibrationSeat beginsAgain{true, true, true, true, false};
    const struct {
        const char* what;
        Seats seats;
        int step;
        bool fittedAim;
        int next;
    } cases[] = {
        {"the fixed seat: the next target", {kShot, kShot}, 0, false, 1},
        {"the last target: the prompt", {kShot, kShot}, 4, false, kPairPromptStep},
        {"a fit begins again: the middle target", {kShot, beginsAgain}, 3, true, 0},
        {"without the fitted aim nothing begins again", {kShot, beginsAgain}, 3, false, 4},
        {"both fits kept: the middle one is enough", {fitKept, fitKept}, 0, true, kPairPromptStep},
        {"one fit kept: all five", {fitKept, kShot}, 0, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pairNextStep(c.seats, c.step, c.fittedAim), c.next) << c.what;
}

}  // namespace
