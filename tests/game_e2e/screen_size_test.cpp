// A screen without a 1280 x 720 mode: the game says so in one line and
// fills the screen with its picture scaled to fit, centred between black
// bars, while it aims and hits in its own 1280 x 720 coordinates. A screen
// that takes no window at all gets two lines that say what the game needs.
#include <cmath>
#include <ostream>

#include "game_test.h"
#include "player.h"
#include "support/image_queries.h"

namespace {

// Compared for equality with the game's whole output, so wording and line breaks both count. The
// second and third literals join into one line.
constexpr const char* kCannotCreate =
    "Cannot create display.\n"
    "The game needs a screen with a 1280 x 720 full-screen mode, or one that takes a full-screen "
    "window.\n";

std::string scaledLine(int width, int height) {
    return "No 1280 x 720 full-screen mode: the game is scaled to a full-screen window of " +
           std::to_string(width) + " x " + std::to_string(height) + ".\n";
}

// The 1280 x 720 picture on the screen.
struct Placement {
    // Screen pixels per game unit; left and top are the screen pixels where the game's (0, 0)
    // lands.
    double scale;
    int left;
    int top;

    // At 600 / 720 the width 1066.67 rounds to 1067 and the height is 600.
    screen::Box picture() const {
        return {left, top, static_cast<int>(std::lround(1280 * scale)),
                static_cast<int>(std::lround(720 * scale))};
    }
    // Scales first, then shifts by the bars. On 800 x 600 the 128 square at (576, 296) becomes 80
    // x 80 at (360, 75 + 185 = 260).
    screen::Box onScreen(int gameLeft, int gameTop, int size) const {
        return {left + static_cast<int>(std::lround(gameLeft * scale)),
                top + static_cast<int>(std::lround(gameTop * scale)),
                static_cast<int>(std::lround(size * scale)),
                static_cast<int>(std::lround(size * scale))};
    }
    // The inverse of onScreen for a point, without rounding: on 800 x 600, (400, 300) gives 400 /
    // 0.625 = 640 and (300 - 75) / 0.625 = 360.
    ScreenPoint inGame(const ScreenPoint& point) const {
        return {(point.x - left) / scale, (point.y - top) / scale};
    }
};

// The placement is written out for each case rather than computed from width and height, so it
// stands as an independent expectation.
struct ScreenCase {
    const char* name;
    int width;
    int height;
    Placement placement;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const ScreenCase& screenCase, std::ostream* out) { *out << screenCase.name; }

// Within a pixel or two: the picture's edges are blended by the scaling.
bool closeTo(const screen::Box& seen, const screen::Box& expected) {
    return std::abs(seen.left - expected.left) <= 2 && std::abs(seen.top - expected.top) <= 2 &&
           std::abs(seen.width - expected.width) <= 2 &&
           std::abs(seen.height - expected.height) <= 2;
}

std::string describe(const std::optional<screen::Box>& box) {
    if (!box) return "nothing";
    return std::to_string(box->left) + ", " + std::to_string(box->top) + " size " +
           std::to_string(box->width) + " x " + std::to_string(box->height);
}

// Every pixel of `area` black (the bars); none when the area is empty.
bool allBlack(const screen::RgbImage& shot, const screen::Box& area) {
    // A side without a bar yields a zero-sized area, which passes without a search.
    if (area.width <= 0 || area.height <= 0) return true;
    return screen::findColour(shot, screen::ColourClass::TextBlack, area).pixelCount ==
           static_cast<long>(area.width) * area.height;
}

class ScreenSizeTest : public GameTestWithParam<ScreenCase> {};

TEST_P(ScreenSizeTest, ThePictureFillsTheScreenScaledBetweenBars) {
    const ScreenCase& screenCase = GetParam();
    GameRunOptions options;
    options.screenWidth = screenCase.width;
    options.screenHeight = screenCase.height;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();

    const Placement& at = screenCase.placement;
    // The 128 square at (576, 296) has its middle at (640, 360), the middle of the 1280 x 720
    // picture.
    const screen::Box middleTarget = at.onScreen(576, 296, 128);
    const std::optional<screen::RgbImage> first = run.waitForScreen([&](const auto& shot) {
        const std::optional<screen::Box> target = findTarget(shot);
        return target && closeTo(*target, middleTarget);
    });
    ASSERT_TRUE(first) << "the middle target is not at " << describe(middleTarget) << " but at "
                       << describe(findTarget(*run.screenshot())) << "; output:\n"
                       << run.output();
    // Equality rather than a search: the line must come once, with nothing else printed so far.
    EXPECT_EQ(run.output(), scaledLine(screenCase.width, screenCase.height));
    const std::optional<screen::WindowInfo> window = run.gameWindow();
    ASSERT_TRUE(window);
    // The window covers the whole screen, so the bars checked below are part of it.
    EXPECT_EQ(window->geometry, (screen::Box{0, 0, screenCase.width, screenCase.height}));

    const screen::Box picture = at.picture();
    EXPECT_TRUE(allBlack(*first, {0, 0, screenCase.width, picture.top})) << "bar above";
    // On 800 x 600 the picture ends at 75 + 450 = 525, which leaves 75 rows. On 1920 x 1080
    // nothing is left.
    const int below = picture.top + picture.height;
    EXPECT_TRUE(allBlack(*first, {0, below, screenCase.width, screenCase.height - below}))
        << "bar below";
    EXPECT_TRUE(allBlack(*first, {0, 0, picture.left, screenCase.height})) << "bar on the left";
    // On 1600 x 600 this is 266 + 1067 = 1333, so the right bar is 267 wide, one more than the
    // left.
    const int right = picture.left + picture.width;
    EXPECT_TRUE(allBlack(*first, {right, 0, screenCase.width - right, screenCase.height}))
        << "bar on the right";
    const screen::ColourRegion white =
        screen::findColour(*first, screen::ColourClass::White, picture);
    // The remaining fifth leaves room for what is drawn over the white.
    EXPECT_GT(white.pixelCount, picture.width * picture.height * 8L / 10)
        << "the picture is cleared to white";
    // The count alone would pass with an unpainted strip along one edge; the bounds show that
    // white reaches all four.
    EXPECT_TRUE(closeTo(white.bounds, picture)) << "white over " << describe(white.bounds);

    // Calibrated and played in the game's own coordinates: a shot at the
    // target, found on the scaled screen, hits.
    ASSERT_TRUE(pressAtMiddleTarget(run, kCentreReading));
    // Starts at 1 because the press at the middle target was step 0.
    for (std::size_t step = 1; step < kCalibrationTargets.size(); ++step) {
        ASSERT_TRUE(pressAndReleaseFire(run, kCentreReading, false)) << "step " << step;
    }
    // The next press must meet the start prompt, not a calibration step; the target's absence
    // tells them apart.
    ASSERT_TRUE(run.waitForScreen([](const auto& shot) { return !findTarget(shot); }))
        << "no start prompt";
    ASSERT_TRUE(pressAndReleaseFire(run, kCentreReading));
    // The target's return shows that the press started the match, and this screenshot gives its
    // place.
    const std::optional<screen::RgbImage> match =
        run.waitForScreen([](const auto& shot) { return findTarget(shot).has_value(); });
    ASSERT_TRUE(match) << "no match";
    const std::optional<ScreenPoint> target = targetCentre(*match);
    ASSERT_TRUE(target);
    // The screenshot gives screen pixels while anglesFor works in game coordinates, hence inGame.
    // Without it the shot would go astray on each of these screens.
    const BoardAngles onTarget = anglesFor(kCentreReading, at.inGame(*target));
    ASSERT_TRUE(aimAt(run, kCentreReading, at.inGame(*target)));
    ASSERT_TRUE(pressAndReleaseFire(run, onTarget));
    // Only an expectation, so a missed hit still lets the test go on to check the ending.
    EXPECT_TRUE(run.waitForLines("HIT", 1, 5s)) << run.output();

    ASSERT_TRUE(run.pressEscape());
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    WithoutTheGamesMode, ScreenSizeTest,
    ::testing::Values(ScreenCase{"FourByThree", 800, 600, {0.625, 0, 75}},
                      ScreenCase{"FullHd", 1920, 1080, {1.5, 0, 0}},
                      ScreenCase{"WiderThanSixteenByNine", 1600, 600, {600.0 / 720.0, 266, 0}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

using ScreenDepthTest = GameTest;

TEST_F(ScreenDepthTest, AScreenThatTakesNoWindowIsToldWhatTheGameNeeds) {
    GameRunOptions options;
    options.screenDepth = 8;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    // No key is pressed: the game has to end by itself.
    const std::optional<process::ExitStatus> status = run.waitForExit(10s);
    ASSERT_TRUE(status) << "gallery still runs";
    EXPECT_EQ(status->shellStatus(), 1);
    EXPECT_EQ(run.output(), kCannotCreate);
}

}  // namespace
