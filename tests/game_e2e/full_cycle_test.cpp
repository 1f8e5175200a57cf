// The whole game cycle with a full-length match, the one slow test: calibrate,
// start, score hits, let the minute run out, read the score off the results
// screen, press to calibrate again. Two more players, each in a process of
// its own with its own game, play the same minute to end their games on
// the results screen, one with Escape and one with a window close.
#include <thread>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"
#include "results_screen.h"

namespace {

constexpr std::size_t kHits = 5;

std::unique_ptr<process::ChildProcess> startCompanion(const std::string& ending) {
    process::ChildOptions options;
    options.argv = {GAME_E2E_COMPANION_PROGRAM, ending, currentTestName() + "-companion-" + ending};
    return std::make_unique<process::ChildProcess>(options);
}

using FullCycleTest = GameTest;

TEST_F(FullCycleTest, CalibrateScoreAMinuteOfMatchSeeTheScoreAndStartAgain) {
    // Started before this process makes its own emulated bus, whose
    // environment they must not inherit.
    const auto escapeCompanion = startCompanion("escape");
    const auto closeCompanion = startCompanion("close");
    ASSERT_TRUE(escapeCompanion->started() && closeCompanion->started());

    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    const std::optional<screen::RgbImage> first = calibrateAndStart(run);
    ASSERT_TRUE(first) << run.output();
    const auto matchStart = run.lastShotTime();
    EXPECT_TRUE(startsTheMinute(readTimeLabel(*first))) << readTimeLabel(*first);

    for (std::size_t hits = 1; hits <= kHits; ++hits) {
        SCOPED_TRACE("hit " + std::to_string(hits));
        const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
        ASSERT_TRUE(target);
        ASSERT_TRUE(pressAndReleaseFire(run, anglesFor(kCentreReading, *target)));
        ASSERT_TRUE(run.waitForLines("HIT", hits, 5s)) << run.output();
        ASSERT_TRUE(run.waitForScreen([&](const screen::RgbImage& shot) {
            const std::optional<ScreenPoint> now = targetCentre(shot);
            return now && distanceBetween(*now, *target) > 8.0;
        })) << "the hit target did not move";
    }
    // Clear of the texts for the rest of the match.
    ASSERT_TRUE(aimAt(run, kCentreReading, {640, 640}));

    const std::optional<screen::RgbImage> results = waitForResults(run);
    const auto matchLength = run.lastShotTime() - matchStart;
    ASSERT_TRUE(results) << "no results screen 90 s after the match began";
    const double seconds = std::chrono::duration<double>(matchLength).count();
    RecordProperty("match_seconds", std::to_string(seconds));
    // Queued timer ticks must not make the game clock run ahead of the wall clock.
    EXPECT_GE(seconds, 58.0) << "the match was over after " << seconds << " s";
    EXPECT_EQ(run.countLines("HIT"), kHits);
    EXPECT_EQ(readScore(*results), static_cast<int>(kHits))
        << "the score line does not count the hits";

    // A press and its release lead back to the middle calibration target.
    ASSERT_TRUE(pressAndReleaseFire(run, kCentreReading));
    EXPECT_TRUE(run.waitForScreen(isFirstCalibrationScreen, 5s))
        << "not back at the first calibration target";
    ASSERT_TRUE(run.pressEscape());
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0);

    for (auto* companion : {escapeCompanion.get(), closeCompanion.get()}) {
        const std::optional<process::ExitStatus> ended = companion->waitForExit(60s);
        ASSERT_TRUE(ended) << "a companion still runs";
        EXPECT_EQ(ended->shellStatus(), 0)
            << companion->standardOutput() << companion->standardError();
        std::printf("%s", companion->standardOutput().c_str());
    }
}

}  // namespace
