// The fitted aim as a player meets it: a player whose screen is much wider
// than the game's fixed seat (+-22 by +-13 degrees, its middle 4 degrees off
// to the side) calibrates on all five targets and then aims true all over
// the window; without the option the same player misses. Misfires during
// calibration are named and their target shown again; refused again and
// again, they bring the middle target back. Fire held across the end of the
// preview starts nothing. Seats whose screen halves differ a lot fit at the
// first try.
#include <cmath>
#include <thread>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

constexpr const char* kHit = "HIT";
constexpr double kAimTolerance = 2.5;  // hundredths of a degree, whole pixels

// The middles of the four corner places a target can take, and of the window.
const ScreenPoint kCornerTargets[] = {{64, 64}, {1216, 64}, {64, 656}, {1216, 656}};

std::string describe(const std::optional<ScreenPoint>& point) {
    if (!point) return "none";
    return "(" + std::to_string(point->x) + ", " + std::to_string(point->y) + ")";
}

// The five shots, each once its target is up, then the preview and the
// prompt, and the press that starts the match.
std::optional<screen::RgbImage> fitAndStart(GameRun& run, const PlayerAim& aim) {
    for (std::size_t step = 0; step < kCalibrationTargets.size(); ++step) {
        if (!showsCalibrationTarget(run, step) || !shootCalibrationTarget(run, aim, step))
            return std::nullopt;
    }
    if (!run.waitForScreen(isAimPreviewScreen)) return std::nullopt;
    if (!run.waitForScreen(
            [](const screen::RgbImage& shot) { return shows(shot, kStartPrompt); })) {
        return std::nullopt;
    }
    if (!pressAndReleaseFire(run, aim({640, 360}))) return std::nullopt;
    return run.waitForScreen(isMatchScreen);
}

std::optional<ScreenPoint> crosshairAfterAiming(GameRun& run, const BoardAngles& angles) {
    if (!releaseFire(run, angles) || !run.waitForPolls(2)) return std::nullopt;
    const std::optional<screen::RgbImage> shot = run.screenshot();
    return shot ? crosshairCentre(*shot) : std::nullopt;
}

// Aims at the target on screen and fires; true when the game printed a hit.
bool shootShownTarget(GameRun& run, const PlayerAim& aim, ScreenPoint& target) {
    const std::optional<ScreenPoint> shown = targetCentre(*run.screenshot());
    if (!shown) return false;
    target = *shown;
    const std::size_t hitsBefore = run.countLines(kHit);
    if (!pressAndReleaseFire(run, aim(target))) return false;
    return run.waitForLines(kHit, hitsBefore + 1, 5s);
}

using FittedAimTest = GameTest;

TEST_F(FittedAimTest, AWideScreenPlayerAimsTrueAllOverTheWindowCornersIncluded) {
    GameRun& run = startGame(fitAimRun());
    ASSERT_TRUE(run.started()) << run.problem();
    const PlayerAim aim = wideScreenAim();
    ASSERT_TRUE(fitAndStart(run, aim)) << run.output();

    std::vector<ScreenPoint> points(std::begin(kCornerTargets), std::end(kCornerTargets));
    for (std::size_t step = 0; step < kCalibrationTargets.size(); ++step)
        points.push_back(calibrationTargetCentre(step));
    points.push_back({300, 500});
    for (const ScreenPoint& point : points) {
        SCOPED_TRACE("aimed at " + describe(point));
        const std::optional<ScreenPoint> crosshair = crosshairAfterAiming(run, aim(point));
        ASSERT_TRUE(crosshair) << "no crosshair shown";
        EXPECT_LE(distanceBetween(*crosshair, point), kAimTolerance)
            << "crosshair at " << describe(crosshair);
    }

    for (std::size_t hits = 1; hits <= 4; ++hits) {
        ScreenPoint target;
        EXPECT_TRUE(shootShownTarget(run, aim, target))
            << "missed the target at " << describe(target);
        ASSERT_TRUE(run.waitForScreen([&](const screen::RgbImage& shot) {
            const std::optional<ScreenPoint> now = targetCentre(shot);
            return now && distanceBetween(*now, target) > 8.0;
        })) << "the target did not move";
    }
    EXPECT_EQ(run.countLines(kHit), 4u) << run.output();
}

TEST_F(FittedAimTest, WithoutTheOptionTheSamePlayerMissesTargetsAwayFromTheMiddle) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    const PlayerAim aim = wideScreenAim();
    ASSERT_TRUE(calibrateAndStart(run, kCentreReading)) << run.output();

    // The fixed seat turns the player's small angles into long ways: well
    // inside the window the crosshair lands a target's width off, and aimed
    // at the corners it leaves the window.
    for (const ScreenPoint& point :
         {ScreenPoint{400, 250}, ScreenPoint{900, 480}, ScreenPoint{300, 500}}) {
        SCOPED_TRACE("aimed at " + describe(point));
        const std::optional<ScreenPoint> crosshair = crosshairAfterAiming(run, aim(point));
        ASSERT_TRUE(crosshair) << "no crosshair shown";
        EXPECT_GT(distanceBetween(*crosshair, point), 128.0)
            << "crosshair at " << describe(crosshair);
    }
    for (const ScreenPoint& corner : kCornerTargets) {
        SCOPED_TRACE("aimed at " + describe(corner));
        EXPECT_FALSE(crosshairAfterAiming(run, aim(corner)))
            << "the crosshair is still in the window";
    }

    // The first target away from the middle is missed. One near the middle
    // may be hit or missed; a missed one is then hit by aiming as the fixed
    // seat wants, so that the next target comes.
    bool missedAwayFromTheMiddle = false;
    for (int shot = 0; shot < 12 && !missedAwayFromTheMiddle; ++shot) {
        ScreenPoint target;
        ASSERT_TRUE(targetCentre(*run.screenshot())) << "no target shown";
        bool hit = shootShownTarget(run, aim, target);
        const bool awayFromTheMiddle =
            std::abs(target.x - 640) > 160 || std::abs(target.y - 360) > 160;
        if (awayFromTheMiddle) {
            EXPECT_FALSE(hit) << "hit the target at " << describe(target);
            missedAwayFromTheMiddle = !hit;
            continue;
        }
        if (!hit) {
            const std::size_t hitsBefore = run.countLines(kHit);
            ASSERT_TRUE(pressAndReleaseFire(run, anglesFor(kCentreReading, target)));
            hit = run.waitForLines(kHit, hitsBefore + 1, 5s);
            ASSERT_TRUE(hit) << "missed the target at " << describe(target)
                             << " aiming as the fixed seat wants";
        }
        ASSERT_TRUE(run.waitForScreen([&](const screen::RgbImage& image) {
            const std::optional<ScreenPoint> now = targetCentre(image);
            return now && distanceBetween(*now, target) > 8.0;
        }));
    }
    EXPECT_TRUE(missedAwayFromTheMiddle);
}

// One misfire after another at one target: each is named and the target stays.
TEST_F(FittedAimTest, AMisfireIsNamedOnScreenAndItsTargetShownAgain) {
    GameRun& run = startGame(fitAimRun());
    ASSERT_TRUE(run.started()) << run.problem();
    const PlayerAim aim = wideScreenAim();
    ASSERT_TRUE(showsCalibrationTarget(run, 0));
    ASSERT_TRUE(shootCalibrationTarget(run, aim, 0));
    ASSERT_TRUE(showsCalibrationTarget(run, 1));

    const BoardAngles atTop = aim(calibrationTargetCentre(1));
    const struct {
        const char* what;
        BoardAngles angles;
        const TextPlacement& notice;
    } misfires[] = {
        {"below the centre", aim({640, 500}), kWrongSideNotice},
        {"a hair above the centre",
         {kCentreReading.yaw, kCentreReading.pitch + 0.5},
         kTooCloseNotice},
        {"high up, far to the left", {atTop.yaw + 10.0, atTop.pitch}, kMissedNotice},
    };
    for (const auto& misfire : misfires) {
        SCOPED_TRACE(misfire.what);
        ASSERT_TRUE(pressAndReleaseFire(run, misfire.angles, false));
        const std::optional<screen::RgbImage> shot = run.waitForScreen(
            [&](const screen::RgbImage& image) { return shows(image, misfire.notice); });
        ASSERT_TRUE(shot) << "the misfire is not named";
        EXPECT_TRUE(targetShownAt(*shot, kCalibrationTargets[1].left, kCalibrationTargets[1].top));
    }

    // A good shot: the next target, without the notice.
    ASSERT_TRUE(shootCalibrationTarget(run, aim, 1));
    ASSERT_TRUE(showsCalibrationTarget(run, 2));
    EXPECT_FALSE(shows(*run.screenshot(), kMissedNotice));
    for (std::size_t step = 2; step < kCalibrationTargets.size(); ++step) {
        ASSERT_TRUE(showsCalibrationTarget(run, step));
        ASSERT_TRUE(shootCalibrationTarget(run, aim, step));
    }
    EXPECT_TRUE(run.waitForScreen(isAimPreviewScreen)) << "the shots taken again made no fit";
    EXPECT_EQ(run.output(), "");
}

// A centre shot taken by mistake (a click meant only to focus the window)
// makes every edge shot look wrong. A few refusals in a row, and the
// middle target comes back, saying why; the five taken anew then fit.
TEST_F(FittedAimTest, EdgeShotsRefusedAgainAndAgainBringTheCentreBack) {
    GameRun& run = startGame(fitAimRun());
    ASSERT_TRUE(run.started()) << run.problem();
    const PlayerAim aim = wideScreenAim();
    ASSERT_TRUE(showsCalibrationTarget(run, 0));
    ASSERT_TRUE(pressAndReleaseFire(run, aim({64, 360}), false));  // pointed at the left edge
    ASSERT_TRUE(showsCalibrationTarget(run, 1));

    for (int refusal = 1; refusal <= 3; ++refusal) {
        SCOPED_TRACE("refusal " + std::to_string(refusal));
        ASSERT_TRUE(shootCalibrationTarget(run, aim, 1));
        const std::optional<screen::RgbImage> shot = run.waitForScreen(
            [](const screen::RgbImage& image) { return shows(image, kMissedNotice); });
        ASSERT_TRUE(shot) << "the misfire is not named";
        EXPECT_TRUE(targetShownAt(*shot, kCalibrationTargets[1].left, kCalibrationTargets[1].top));
    }
    ASSERT_TRUE(shootCalibrationTarget(run, aim, 1));
    EXPECT_TRUE(run.waitForScreen([](const screen::RgbImage& image) {
        return shows(image, kCentreDoubtedNotice) &&
               targetShownAt(image, kCalibrationTargets[0].left, kCalibrationTargets[0].top);
    })) << "the middle target did not come back";

    for (std::size_t step = 0; step < kCalibrationTargets.size(); ++step) {
        ASSERT_TRUE(showsCalibrationTarget(run, step));
        ASSERT_TRUE(shootCalibrationTarget(run, aim, step));
        if (step == 0) {
            ASSERT_TRUE(showsCalibrationTarget(run, 1));
            EXPECT_FALSE(shows(*run.screenshot(), kCentreDoubtedNotice));
        }
    }
    EXPECT_TRUE(run.waitForScreen(isAimPreviewScreen)) << "the five taken anew made no fit";
    EXPECT_EQ(run.output(), "");
}

// Fire pressed during the preview and held past its end: the prompt waits
// for its release, and only the next press starts the match.
TEST_F(FittedAimTest, FireHeldAcrossTheEndOfThePreviewDoesNotStartTheMatch) {
    GameRun& run = startGame(fitAimRun());
    ASSERT_TRUE(run.started()) << run.problem();
    const PlayerAim aim = wideScreenAim();
    for (std::size_t step = 0; step < kCalibrationTargets.size(); ++step)
        ASSERT_TRUE(showsCalibrationTarget(run, step) && shootCalibrationTarget(run, aim, step));
    ASSERT_TRUE(run.waitForScreen(isAimPreviewScreen));
    ASSERT_TRUE(pressFire(run, aim({640, 360})));
    std::this_thread::sleep_for(4s);  // the preview lasts 3
    EXPECT_FALSE(isMatchScreen(*run.screenshot())) << "the held press started the match";
    ASSERT_TRUE(releaseFire(run, aim({640, 360})));
    ASSERT_TRUE(run.waitForScreen([](const screen::RgbImage& shot) {
        return shows(shot, kStartPrompt);
    })) << "no prompt after the release";
    ASSERT_TRUE(run.waitForPolls(5));
    EXPECT_TRUE(shows(*run.screenshot(), kStartPrompt)) << "the prompt did not wait for a press";
    ASSERT_TRUE(pressAndReleaseFire(run, aim({640, 360})));
    EXPECT_TRUE(run.waitForScreen(isMatchScreen));
}

// Seats whose two halves of the screen differ a lot, which boardsim offers:
// each fits at the first try and then aims true.
struct AskewSeat {
    const char* name;
    PlayerScreen screen;
};

void PrintTo(const AskewSeat& c, std::ostream* out) { *out << c.name; }

class AskewSeatTest : public GameTestWithParam<AskewSeat> {};

TEST_P(AskewSeatTest, FitsAtTheFirstTryAndAimsTrue) {
    GameRun& run = startGame(fitAimRun());
    ASSERT_TRUE(run.started()) << run.problem();
    const PlayerScreen screen = GetParam().screen;
    const PlayerAim aim = [screen](const ScreenPoint& point) {
        return anglesOnScreen(screen, kCentreReading, point);
    };
    ASSERT_TRUE(fitAndStart(run, aim)) << "a calibration shot was refused";
    for (const ScreenPoint& point : {ScreenPoint{64, 64}, ScreenPoint{1216, 656},
                                     ScreenPoint{1216, 360}, ScreenPoint{300, 500}}) {
        SCOPED_TRACE("aimed at " + describe(point));
        const std::optional<ScreenPoint> crosshair = crosshairAfterAiming(run, aim(point));
        ASSERT_TRUE(crosshair) << "no crosshair shown";
        EXPECT_LE(distanceBetween(*crosshair, point), kAimTolerance)
            << "crosshair at " << describe(crosshair);
    }
    EXPECT_EQ(run.output(), "");
}

// boardsim --follow-mouse on a 3840 x 2160 screen without --screen aims as
// the fixed seat does at 1280 x 720 pixels (2742.857 by 2700 pixels away) on
// the pointer's own pixel; the window is three times as large there, so in
// window pixels the seat is a third as far away and sees the pixel
// (213.3, 120) square-on: +-35.0 by +-21.8 degrees, its middle 25.0 and
// 14.9 degrees off to the right and down.
INSTANTIATE_TEST_SUITE_P(
    Seats, AskewSeatTest,
    testing::Values(AskewSeat{"boardsim_screen_40_20_20_0", PlayerScreen{40.0, 20.0, 20.0, 0.0}},
                    AskewSeat{"a_3840_by_2160_screen",
                              PlayerScreen{34.992, 21.801, -25.017, -14.931}},
                    AskewSeat{"wide_and_far_off", PlayerScreen{60.0, 40.0, 40.0, -30.0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
