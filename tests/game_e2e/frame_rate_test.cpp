// Frames at the screen's pace (--fps): at 144 frames a second the board is
// read once a frame, 144 times a second instead of 60, while the match
// still counts down in seconds and Escape ends the game at once; --fps
// display on a screen that cannot tell its rate says so and plays at 60.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

using FrameRateTest = GameTest;

// Board reads a second during the match, over `span`.
double readsPerSecond(GameRun& run, std::chrono::milliseconds span) {
    const std::size_t before = run.pollsAnswered();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    const std::size_t after = run.pollsAnswered();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return static_cast<double>(after - before) / spent.count();
}

TEST_F(FrameRateTest, At144TheBoardIsReadOnceAFrameAndTheMatchKeepsItsSeconds) {
    GameRunOptions options;
    options.arguments = {"--fps", "144"};
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    const std::optional<screen::RgbImage> first = calibrateAndStart(run);
    ASSERT_TRUE(first) << run.output();
    const auto matchStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(aimAt(run, kCentreReading, {640, 600}));  // clear of the time label

    // Never more than once a frame, and in its best half second above what
    // 60 frames a second can read: a loaded machine (a CI runner with two
    // cores, a sanitizer build) misses frames for seconds at a time, but
    // not in every half second of a few.
    double best = 0.0;
    double slowest = 1e9;
    for (int window = 0; window < 8 && best <= 75.0; ++window) {
        const double reads = readsPerSecond(run, 500ms);
        best = std::max(best, reads);
        slowest = std::min(slowest, reads);
        EXPECT_LT(reads, 150.0);
    }
    EXPECT_GT(best, 75.0) << "slowest half second " << slowest;

    // The label counts seconds, not frames: as many seconds gone as the
    // wall clock says, give or take the one it is rounded to.
    const std::string label = readTimeLabel(*run.screenshot());
    ASSERT_FALSE(label.empty()) << "no time label";
    const double gone =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - matchStart).count();
    EXPECT_NEAR(60.0 - std::stoi(label), gone, 1.5) << "label " << label;

    const auto escape = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.pressEscape());
    const std::optional<process::ExitStatus> status = run.waitForExit(2s);
    ASSERT_TRUE(status) << "no end within 2 s of Escape";
    EXPECT_EQ(status->shellStatus(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - escape, 1s);
    EXPECT_EQ(run.output(), "");
}

TEST_F(FrameRateTest, TheMonitorsRateWhereItCannotBeToldIsSaidAndIs60) {
    GameRunOptions options;
    options.arguments = {"--fps", "display"};
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    EXPECT_EQ(run.output(),
              "The monitor's refresh rate cannot be told: the game runs at 60 frames a second.\n");
    const double reads = readsPerSecond(run, 1s);
    EXPECT_GT(reads, 40.0);
    EXPECT_LT(reads, 70.0);
}

}  // namespace
