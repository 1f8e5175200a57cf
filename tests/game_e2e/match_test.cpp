// The match as a test player meets it: it finds the target in a screenshot,
// points the board at it through the inverse of the aim model and fires.
#include <cmath>
#include <thread>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

constexpr const char* kHit = "HIT";
// The crosshair's picture may sit this far from the aimed pixel: the board
// reports hundredths of a degree and the game truncates to whole pixels.
constexpr double kAimTolerance = 2.5;

using MatchTest = GameTest;

std::string describe(const std::optional<ScreenPoint>& point) {
    if (!point) return "none";
    return "(" + std::to_string(point->x) + ", " + std::to_string(point->y) + ")";
}

// Waits until the crosshair's picture is centred on `point`.
bool crosshairShownAt(GameRun& run, const ScreenPoint& point) {
    return run
        .waitForScreen([&](const screen::RgbImage& shot) {
            const std::optional<ScreenPoint> crosshair = crosshairCentre(shot);
            return crosshair && distanceBetween(*crosshair, point) <= kAimTolerance;
        })
        .has_value();
}

// A point of the window well away from the target at `target`.
ScreenPoint farFrom(const ScreenPoint& target) {
    return ScreenPoint{target.x < 640 ? target.x + 400 : target.x - 400,
                       target.y < 360 ? 560.0 : 160.0};
}

TEST_F(MatchTest, AHitIsPrintedCountedAndMovesTheTarget) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();

    for (std::size_t hits = 1; hits <= 3; ++hits) {
        SCOPED_TRACE("hit " + std::to_string(hits));
        const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
        ASSERT_TRUE(target);
        ASSERT_TRUE(aimAt(run, kCentreReading, *target));
        ASSERT_TRUE(crosshairShownAt(run, *target))
            << "crosshair at " << describe(crosshairCentre(*run.screenshot())) << ", target at "
            << describe(target);

        ASSERT_TRUE(pressFire(run, anglesFor(kCentreReading, *target)));
        EXPECT_TRUE(run.waitForLines(kHit, hits, 5s)) << run.output();
        ASSERT_TRUE(releaseFire(run, anglesFor(kCentreReading, *target)));
        EXPECT_EQ(run.countLines(kHit), hits) << run.output();

        const std::optional<screen::RgbImage> moved =
            run.waitForScreen([&](const screen::RgbImage& shot) {
                const std::optional<ScreenPoint> now = targetCentre(shot);
                return now && distanceBetween(*now, *target) > 8.0;
            });
        EXPECT_TRUE(moved) << "the hit target stays at " << describe(target);
    }
    EXPECT_EQ(run.output(), "HIT\nHIT\nHIT\n");
}

// A shot counts when the centre of the crosshair's picture lies within 64
// pixels of the centre of the target's picture, on every side alike.
TEST_F(MatchTest, AShotHitsWithin64PixelsOfTheTargetCentreOnEverySide) {
    struct Shot {
        double dx, dy;  // from the target's centre
        bool hits;
    };
    const Shot shots[] = {
        {0, 0, true},    {40, 40, true},    {-40, -40, true}, {58, 0, true},  {0, -58, true},
        {50, 50, false}, {-60, -60, false}, {70, 0, false},   {0, 70, false},
    };
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();

    std::size_t hits = 0;
    for (const Shot& shot : shots) {
        SCOPED_TRACE("shot at (" + std::to_string(shot.dx) + ", " + std::to_string(shot.dy) +
                     ") from the centre");
        const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
        ASSERT_TRUE(target);
        const BoardAngles aimed =
            anglesFor(kCentreReading, {target->x + shot.dx, target->y + shot.dy});
        ASSERT_TRUE(pressAndReleaseFire(run, aimed));
        if (shot.hits) {
            ++hits;
            EXPECT_TRUE(run.waitForLines(kHit, hits, 5s)) << "a miss";
            // The next shot aims at the new target.
            EXPECT_TRUE(run.waitForScreen([&](const screen::RgbImage& image) {
                const std::optional<ScreenPoint> now = targetCentre(image);
                return now && distanceBetween(*now, *target) > 8.0;
            }));
        } else {
            ASSERT_TRUE(run.waitForPolls(5));
            EXPECT_EQ(run.countLines(kHit), hits) << "a hit";
        }
    }
}

TEST_F(MatchTest, AMissPrintsNothingButWaitsForTheRelease) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    ASSERT_TRUE(target);

    const ScreenPoint wide = farFrom(*target);
    ASSERT_TRUE(aimAt(run, kCentreReading, wide));
    ASSERT_TRUE(crosshairShownAt(run, wide));
    ASSERT_TRUE(pressFire(run, anglesFor(kCentreReading, wide)));

    // Still held, the board swings onto the target: the game only waits for
    // the release, so neither a frame nor a second shot follows.
    ASSERT_TRUE(pressFire(run, anglesFor(kCentreReading, *target)));
    ASSERT_TRUE(run.waitForPolls(20));
    const std::optional<ScreenPoint> whileHeld = crosshairCentre(*run.screenshot());
    ASSERT_TRUE(whileHeld);
    EXPECT_LE(distanceBetween(*whileHeld, wide), kAimTolerance)
        << "a frame was drawn while fire was held";

    ASSERT_TRUE(releaseFire(run, anglesFor(kCentreReading, *target)));
    EXPECT_TRUE(crosshairShownAt(run, *target))
        << "the crosshair does not follow after the release";
    ASSERT_TRUE(run.waitForPolls(10));
    const std::optional<ScreenPoint> targetNow = targetCentre(*run.screenshot());
    ASSERT_TRUE(targetNow);
    EXPECT_LE(distanceBetween(*targetNow, *target), 2.0) << "a miss moved the target";
    EXPECT_EQ(run.output(), "");
}

TEST_F(MatchTest, FireWithShotDisabledFiresNothingWhileTheCrosshairFollows) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    ASSERT_TRUE(target);

    // Fire held with flag 24 clear, on the target and then off it.
    const bool shotEnabled = false;
    ASSERT_TRUE(pressFire(run, anglesFor(kCentreReading, *target), shotEnabled));
    EXPECT_TRUE(crosshairShownAt(run, *target));
    const ScreenPoint wide = farFrom(*target);
    ASSERT_TRUE(pressFire(run, anglesFor(kCentreReading, wide), shotEnabled));
    EXPECT_TRUE(crosshairShownAt(run, wide))
        << "the crosshair stopped following while fire was held";

    ASSERT_TRUE(releaseFire(run, anglesFor(kCentreReading, wide), shotEnabled));
    ASSERT_TRUE(run.waitForPolls(10));
    const std::optional<ScreenPoint> targetNow = targetCentre(*run.screenshot());
    ASSERT_TRUE(targetNow);
    EXPECT_LE(distanceBetween(*targetNow, *target), 2.0) << "the target moved without a shot";
    EXPECT_EQ(run.output(), "");
}

TEST_F(MatchTest, TheCrosshairPictureIsCentredWhereTheBoardPoints) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();

    // The reading of the press at the middle target points at the middle of
    // the window; the board drifted before its release, and that must not count.
    ASSERT_TRUE(releaseFire(run, kCentreReading));
    EXPECT_TRUE(crosshairShownAt(run, {640, 360}))
        << "crosshair at " << describe(crosshairCentre(*run.screenshot()));

    const ScreenPoint points[] = {{200, 150}, {1000, 600}, {320, 560}, {1180, 90}};
    for (const ScreenPoint& point : points) {
        SCOPED_TRACE("aimed at " + describe(point));
        ASSERT_TRUE(aimAt(run, kCentreReading, point));
        EXPECT_TRUE(crosshairShownAt(run, point))
            << "crosshair at " << describe(crosshairCentre(*run.screenshot()));
    }
}

TEST_F(MatchTest, TheTimeLabelCountsDownFromSixty) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    const std::optional<screen::RgbImage> first = calibrateAndStart(run);
    ASSERT_TRUE(first) << run.output();
    EXPECT_TRUE(startsTheMinute(readTimeLabel(*first))) << readTimeLabel(*first);

    // Kept clear of the label, the crosshair does not hide it.
    ASSERT_TRUE(aimAt(run, kCentreReading, {640, 600}));
    int last = 60;
    for (int reading = 0; reading < 4; ++reading) {
        std::this_thread::sleep_for(1s);
        const std::string label = readTimeLabel(*run.screenshot());
        ASSERT_FALSE(label.empty()) << "no time label";
        const int seconds = std::stoi(label);
        EXPECT_LE(seconds, last) << "the time left grew";
        last = seconds;
    }
    EXPECT_LT(last, 60) << "the time left does not go down";
    EXPECT_GE(last, 50);
}

}  // namespace
