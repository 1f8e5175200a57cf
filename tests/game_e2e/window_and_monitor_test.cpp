// Where the game is shown, as the player chooses: --window (a resizable
// window whose picture is letterboxed, following the window as it is
// resized and moved) and --monitor (the full screen of another monitor,
// the monitors listed, a monitor that is not there refused).
#include <cmath>
#include <string>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"
#include "support/image_queries.h"
#include "support/screenshot.h"
#include "support/x_windows.h"

namespace {

// The middle calibration target as the letterbox of `window` shows it:
// 128 x 128 at (576, 296) of the game's 1280 x 720.
screen::Box middleTargetIn(const screen::Box& window) {
    // The smaller ratio wins, so the whole picture fits and the spare room falls on the other
    // axis. For 1200 x 500 the ratios are 0.9375 and 0.694, so the picture is scaled by 0.694 to
    // about 889 x 500.
    const double scale = std::min(window.width / 1280.0, window.height / 720.0);
    // Half the spare room lies on each side, and the window's own place is added because
    // screenshots are measured from the screen's corner. With 1200 x 500 at 0, 0 the picture
    // starts at 155.6, 0 and the target is expected at 556, 206 with size 89.
    const double left = window.left + (window.width - 1280.0 * scale) / 2.0;
    const double top = window.top + (window.height - 720.0 * scale) / 2.0;
    return {static_cast<int>(std::lround(left + 576 * scale)),
            static_cast<int>(std::lround(top + 296 * scale)),
            static_cast<int>(std::lround(128 * scale)), static_cast<int>(std::lround(128 * scale))};
}

// Within two pixels: the scaled picture's edges are blended.
bool closeTo(const screen::Box& seen, const screen::Box& expected) {
    // Place and size are compared separately: for an expected left of 556, anything from 554 to
    // 558 passes.
    return std::abs(seen.left - expected.left) <= 2 && std::abs(seen.top - expected.top) <= 2 &&
           std::abs(seen.width - expected.width) <= 2 &&
           std::abs(seen.height - expected.height) <= 2;
}

// Takes an optional so that a failure message can print findTarget's result even when no target
// was seen; a plain box converts to it.
std::string describe(const std::optional<screen::Box>& box) {
    if (!box) return "nothing";
    return std::to_string(box->left) + ", " + std::to_string(box->top) + " size " +
           std::to_string(box->width) + " x " + std::to_string(box->height);
}

// Waits for a matching picture instead of judging one screenshot, since the game needs time to
// redraw after its window changes.
bool showsMiddleTargetIn(GameRun& run, const screen::Box& window) {
    return run
        .waitForScreen([&](const screen::RgbImage& shot) {
            // A picture without a target counts as not there yet, and the test on target keeps the
            // empty optional from being dereferenced.
            const std::optional<screen::Box> target = findTarget(shot);
            return target && closeTo(*target, middleTargetIn(window));
        })
        .has_value();
}

using WindowTest = GameTest;

TEST_F(WindowTest, TheLetterboxFollowsTheWindowAsItIsResizedAndMoved) {
    GameRunOptions options;
    // Larger than the default so that the later placements stay wholly on the screen: 350 + 1200
    // is 1550 and 300 + 500 is 800.
    options.screenWidth = 1600;
    options.screenHeight = 900;
    // A 4:3 size, so bars are needed from the start: the scale is 0.75 and 90 rows stay free above
    // and below the picture.
    options.arguments = {"--window", "960x720"};
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    // The place was not asked for, so the target is expected relative to where the window really
    // is.
    const std::optional<screen::WindowInfo> window = run.gameWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->geometry.width, 960);
    EXPECT_EQ(window->geometry.height, 720);
    ASSERT_TRUE(showsMiddleTargetIn(run, window->geometry))
        << "target at " << describe(findTarget(*run.screenshot())) << ", wanted "
        << describe(middleTargetIn(window->geometry));

    // In turn: bars at the sides, the same size moved so that only the place differs, and a tall
    // window with bars above and below. The last scales by 0.3125, which puts a 40 pixel target at
    // 680, 380.
    for (const screen::Box to : {screen::Box{0, 0, 1200, 500}, screen::Box{350, 300, 1200, 500},
                                 screen::Box{500, 100, 400, 600}}) {
        SCOPED_TRACE("window at " + describe(to));
        ASSERT_TRUE(screen::moveAndResizeWindow(run.x(), window->id, to));
        EXPECT_TRUE(showsMiddleTargetIn(run, to))
            << "target at " << describe(findTarget(*run.screenshot())) << ", wanted "
            << describe(middleTargetIn(to));
    }
    // A window, not a full screen: no line about a missing mode.
    EXPECT_EQ(run.output(), "");
    // Closed as a window manager closes it (the run's Escape aims at the
    // window's first place).
    ASSERT_TRUE(run.requestWindowClose());
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0);
}

// At 1280 x 720 the scale is 1 and there are no bars, so the target keeps its full 128 pixels,
// shifted only by the window's place.
TEST_F(WindowTest, WithoutASizeItIsTheGamesOwn) {
    GameRunOptions options;
    options.screenWidth = 1600;
    options.screenHeight = 900;
    options.arguments = {"--window"};
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    const std::optional<screen::WindowInfo> window = run.gameWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->geometry.width, 1280);
    EXPECT_EQ(window->geometry.height, 720);
    EXPECT_TRUE(showsMiddleTargetIn(run, window->geometry));
}

using MonitorTest = GameTest;

GameRunOptions twoMonitors(std::vector<std::string> arguments) {
    GameRunOptions options;
    options.screenCount = 2;
    options.arguments = std::move(arguments);
    return options;
}

TEST_F(MonitorTest, ListNamesEachMonitorWithItsSizeAndPlace) {
    GameRun& run = startGame(twoMonitors({"--monitor", "list"}));
    ASSERT_TRUE(run.started()) << run.problem();
    // Nothing is sent to the game here: listing must end by itself.
    const std::optional<process::ExitStatus> status = run.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0);
    EXPECT_EQ(run.output(), "1: 1280 x 720 at 0, 0\n2: 1280 x 720 at 0, 0\n");
    EXPECT_EQ(run.errorOutput(), "");
}

TEST_F(MonitorTest, OneThatIsNotThereGetsALineNamingThoseThatAre) {
    GameRun& run = startGame(twoMonitors({"--monitor", "3"}));
    ASSERT_TRUE(run.started()) << run.problem();
    const std::optional<process::ExitStatus> status = run.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 2);
    EXPECT_EQ(run.errorOutput(),
              "gallery: There is no monitor 3: the monitors are 1 (1280 x 720 at 0, 0) and 2 "
              "(1280 x 720 at 0, 0).\n");
    EXPECT_EQ(run.output(), "");
}

TEST_F(MonitorTest, TheGameFillsTheChosenMonitor) {
    GameRun& run = startGame(twoMonitors({"--monitor", "2"}));
    ASSERT_TRUE(run.started()) << run.problem();
    // X counts screens from zero and --monitor from one, so monitor 2 is screen .1 of the display.
    screen::XConnection second(run.display() + ".1");
    ASSERT_TRUE(second.isOpen());
    EXPECT_TRUE(screen::waitForScreen(second, 10s, isFirstCalibrationScreen))
        << "the second monitor does not show the game; output:\n"
        << run.output();
    // The first stays as it was.
    const std::optional<screen::RgbImage> first = run.screenshot();
    // Looked at only after the second monitor showed the game; earlier, a missing target could
    // just mean that nothing had been drawn yet.
    ASSERT_TRUE(first);
    EXPECT_FALSE(findTarget(*first)) << "the game is on the first monitor as well";
    EXPECT_EQ(run.output(), "");
}

}  // namespace
