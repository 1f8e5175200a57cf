// The crosshair's smoothing as a player meets it: the crosshair glides to
// where the board points instead of jumping, its two parameters come from
// the settings file, and a shot is judged by the reading when fire went
// down, so that a crosshair still gliding never costs a hit.
#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

constexpr const char* kHit = "HIT";
constexpr double kAimTolerance = 2.5;

// Slow on purpose (a time constant of 0.8 s, no speed-up), so that the
// glide is plain to see on a loaded machine too.
const char* const kSlowSmoothing =
    "[aim]\nsmoothing=true\nsmoothing-min-cutoff=0.2\nsmoothing-beta=0\n";

ScreenPoint farFrom(const ScreenPoint& target) {
    return ScreenPoint{target.x < 640 ? target.x + 450 : target.x - 450,
                       target.y < 360 ? 600.0 : 120.0};
}

std::optional<ScreenPoint> crosshairNow(GameRun& run) {
    if (!run.waitForPolls(2)) return std::nullopt;
    const std::optional<screen::RgbImage> shot = run.screenshot();
    return shot ? crosshairCentre(*shot) : std::nullopt;
}

bool crosshairComesTo(GameRun& run, const ScreenPoint& point) {
    return run
        .waitForScreen(
            [&](const screen::RgbImage& shot) {
                const std::optional<ScreenPoint> crosshair = crosshairCentre(shot);
                return crosshair && distanceBetween(*crosshair, point) <= kAimTolerance;
            },
            15s)
        .has_value();
}

class SmoothingTest : public GameTest {
protected:
    GameRun& startSmoothed() {
        PlayerHome::write(home_.settingsFile(), kSlowSmoothing);
        GameRunOptions options;
        options.home = &home_;
        return startGame(options);
    }

private:
    PlayerHome home_;
};

TEST_F(SmoothingTest, TheCrosshairGlidesToWhereTheBoardPoints) {
    GameRun& run = startSmoothed();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    const ScreenPoint first{400, 300};
    ASSERT_TRUE(aimAt(run, kCentreReading, first));
    ASSERT_TRUE(crosshairComesTo(run, first));

    const ScreenPoint second{950, 550};
    ASSERT_TRUE(aimAt(run, kCentreReading, second));
    const std::optional<ScreenPoint> onTheWay = crosshairNow(run);
    ASSERT_TRUE(onTheWay);
    EXPECT_GT(distanceBetween(*onTheWay, second), 16.0) << "the crosshair jumped";
    EXPECT_TRUE(crosshairComesTo(run, second))
        << "the crosshair does not settle where the board points";
}

TEST_F(SmoothingTest, AShotCountsWhereTheBoardPointedWhenFireWentDown) {
    GameRun& run = startSmoothed();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();

    for (std::size_t hits = 1; hits <= 2; ++hits) {
        SCOPED_TRACE("hit " + std::to_string(hits));
        const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
        ASSERT_TRUE(target);
        const ScreenPoint away = farFrom(*target);
        ASSERT_TRUE(aimAt(run, kCentreReading, away));
        ASSERT_TRUE(crosshairComesTo(run, away));
        // One swing onto the target with fire pressed: the smoothed crosshair
        // is still far off, the reading is on the target.
        ASSERT_TRUE(pressFire(run, anglesFor(kCentreReading, *target)));
        EXPECT_TRUE(run.waitForLines(kHit, hits, 5s))
            << "a shot on target was judged by the lagging crosshair";
        ASSERT_TRUE(releaseFire(run, anglesFor(kCentreReading, *target)));
        ASSERT_TRUE(run.waitForScreen([&](const screen::RgbImage& shot) {
            const std::optional<ScreenPoint> now = targetCentre(shot);
            return now && distanceBetween(*now, *target) > 8.0;
        }));
    }
    EXPECT_EQ(run.output(), "HIT\nHIT\n");
}

}  // namespace
