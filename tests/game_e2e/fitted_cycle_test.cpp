// The fitted aim over a whole cycle, slow as the full-length match is: the
// five targets fit the aim, a minute of match, the results, and the next
// calibration of the same run asks only for the centre, with which the fit
// aims true again though the board has drifted.
#include "game_test.h"
#include "game_texts.h"
#include "player.h"
#include "results_screen.h"

namespace {

bool startMatch(GameRun& run, const PlayerAim& aim) {
    return run.waitForScreen(
               [](const screen::RgbImage& shot) { return shows(shot, kStartPrompt); }) &&
           pressAndReleaseFire(run, aim({640, 360})) && run.waitForScreen(isMatchScreen);
}

using FittedCycleTest = GameTest;

TEST_F(FittedCycleTest, TheNextMatchOfTheRunTakesOnlyTheCentre) {
    GameRun& run = startGame(fitAimRun());
    ASSERT_TRUE(run.started()) << run.problem();
    const PlayerAim firstAim = wideScreenAim(kCentreReading);
    for (std::size_t step = 0; step < kCalibrationTargets.size(); ++step) {
        ASSERT_TRUE(showsCalibrationTarget(run, step));
        ASSERT_TRUE(shootCalibrationTarget(run, firstAim, step));
    }
    ASSERT_TRUE(run.waitForScreen(isAimPreviewScreen));
    ASSERT_TRUE(startMatch(run, firstAim));
    ASSERT_TRUE(aimAt(run, kCentreReading, {640, 640}));  // clear of the texts
    ASSERT_TRUE(waitForResults(run)) << "no results screen after the minute";

    // Back to calibration: the middle target only, then the prompt.
    const BoardAngles drifted{kCentreReading.yaw - 2.0, kCentreReading.pitch + 1.5};
    const PlayerAim aim = wideScreenAim(drifted);
    ASSERT_TRUE(pressAndReleaseFire(run, aim({640, 360})));
    ASSERT_TRUE(run.waitForScreen([](const screen::RgbImage& shot) {
        return targetShownAt(shot, 576, 296) && shows(shot, kCentreOnlyPrompt);
    })) << "not the centre-only calibration";
    ASSERT_TRUE(shootCalibrationTarget(run, aim, 0));
    ASSERT_TRUE(startMatch(run, aim)) << "more than the centre was asked for";

    for (const ScreenPoint point : {ScreenPoint{64, 64}, ScreenPoint{1216, 656}}) {
        ASSERT_TRUE(releaseFire(run, aim(point)) && run.waitForPolls(2));
        const std::optional<ScreenPoint> crosshair = crosshairCentre(*run.screenshot());
        ASSERT_TRUE(crosshair);
        EXPECT_LE(distanceBetween(*crosshair, point), 2.5)
            << "aimed at " << point.x << ", " << point.y << ", crosshair at " << crosshair->x
            << ", " << crosshair->y;
    }
    EXPECT_EQ(run.output(), "");
}

}  // namespace
