// The calibration as a player walks it: five targets in turn, each advanced
// by one press and its release and by nothing else, then the start prompt,
// whose press starts the match once fire is let go.
#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

using CalibrationTest = GameTest;

bool showsTargetAt(const screen::RgbImage& shot, const ScreenCorner& corner) {
    return targetShownAt(shot, corner.left, corner.top);
}

std::string describeTarget(const std::optional<screen::RgbImage>& shot) {
    if (!shot) return "no screenshot";
    const std::optional<screen::Box> target = findTarget(*shot);
    if (!target) return "no target shown";
    return "target at " + std::to_string(target->left) + ", " + std::to_string(target->top) +
           " size " + std::to_string(target->width) + " x " + std::to_string(target->height);
}

TEST_F(CalibrationTest, FiveTargetsInTurnEachAdvancedOnlyByAPressAndItsRelease) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();

    // Frames without a press leave the middle target up.
    ASSERT_TRUE(run.waitForPolls(3));
    EXPECT_TRUE(showsTargetAt(*run.screenshot(), kCalibrationTargets[0]))
        << describeTarget(run.screenshot());

    // A press held down: the game keeps polling for the release and shows
    // nothing new meanwhile, whatever the board does.
    ASSERT_TRUE(pressFire(run, kCentreReading, false));
    ASSERT_TRUE(pressFire(run, {kCentreReading.yaw + 4.0, kCentreReading.pitch + 3.0}, false));
    ASSERT_TRUE(run.waitForPolls(20)) << "no polling for the release while fire is held";
    EXPECT_TRUE(showsTargetAt(*run.screenshot(), kCalibrationTargets[0]))
        << describeTarget(run.screenshot());

    // Its release advances one step, and only one: no press, no further step.
    ASSERT_TRUE(releaseFire(run, kCentreReading, false));
    EXPECT_TRUE(run.waitForScreen([](const auto& shot) {
        return showsTargetAt(shot, kCalibrationTargets[1]);
    })) << describeTarget(run.screenshot());
    ASSERT_TRUE(run.waitForPolls(3));
    EXPECT_TRUE(showsTargetAt(*run.screenshot(), kCalibrationTargets[1]))
        << describeTarget(run.screenshot());

    // The edge targets, each touching its edge of the window, without text.
    for (std::size_t step = 1; step < kCalibrationTargets.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::optional<screen::RgbImage> shot = run.waitForScreen(
            [&](const auto& image) { return showsTargetAt(image, kCalibrationTargets[step]); });
        ASSERT_TRUE(shot) << describeTarget(run.screenshot());
        EXPECT_FALSE(shows(*shot, kCalibrationPrompt));
        // Flag 24 clear: calibration looks at the fire button alone.
        ASSERT_TRUE(pressAndReleaseFire(run, kCentreReading, false));
    }

    // The start prompt, without a target; a held press does not start the match.
    const std::optional<screen::RgbImage> prompt =
        run.waitForScreen([](const auto& shot) { return shows(shot, kStartPrompt); });
    ASSERT_TRUE(prompt) << describeTarget(run.screenshot());
    EXPECT_FALSE(findTarget(*prompt)) << describeTarget(prompt);
    ASSERT_TRUE(pressFire(run, kCentreReading));
    ASSERT_TRUE(run.waitForPolls(20));
    EXPECT_TRUE(shows(*run.screenshot(), kStartPrompt)) << "the match began while fire was held";

    ASSERT_TRUE(releaseFire(run, kCentreReading));
    const std::optional<screen::RgbImage> match = run.waitForScreen(isMatchScreen);
    ASSERT_TRUE(match) << "no match after the press at the start prompt";
    EXPECT_FALSE(shows(*match, kStartPrompt));
    EXPECT_EQ(run.output(), "") << "calibration prints nothing";
}

}  // namespace
