// A whole match heard from a private sound server: the last five seconds
// tick once each, a second apart, and the end sounds once as the results
// come. Without any sound server the same match plays to its end and the
// game ends with status 0, its console holding only the hits.
#include <algorithm>
#include <thread>

#include "game_test.h"
#include "heard_sounds.h"
#include "player.h"
#include "results_screen.h"

namespace {

using SoundMatchTest = GameTest;

TEST_F(SoundMatchTest, TheLastFiveSecondsTickOnceEachAndTheEndSoundsOnce) {
    GameListener listener;
    ASSERT_TRUE(listener.ready()) << listener.problem();
    GameRunOptions options;
    options.environment = listener.server.clientEnvironment();
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    const std::size_t matchStart = listener.recording.frameAt(run.lastShotTime());
    ASSERT_TRUE(aimAt(run, kCentreReading, {640, 640}));  // no shot for the rest of the match

    ASSERT_TRUE(waitForResults(run)) << "no results screen after the minute";
    const std::size_t resultsShown = listener.recording.frameAt(run.lastShotTime());
    std::this_thread::sleep_for(1500ms);  // the end sound plays out, and nothing follows
    listener.recording.stop();
    const HeardSounds heard = findGameSounds(listener.recording.samples());

    ASSERT_EQ(heard.ticks.size(), 5u);
    ASSERT_EQ(heard.ends.size(), 1u);
    EXPECT_EQ(heard.hits.size(), 0u);
    // About 55 s into the match, then once a second, then the end.
    EXPECT_NEAR(framesToSeconds(heard.ticks.front() - matchStart), 55.0, 1.0);
    for (std::size_t i = 1; i < heard.ticks.size(); ++i)
        EXPECT_NEAR(framesToSeconds(heard.ticks[i] - heard.ticks[i - 1]), 1.0, 0.1) << i;
    EXPECT_NEAR(framesToSeconds(heard.ends.front() - heard.ticks.back()), 1.0, 0.1);
    // The end is heard as the results are shown.
    EXPECT_NEAR(framesToSeconds(heard.ends.front()), framesToSeconds(resultsShown), 0.25);
    EXPECT_EQ(run.output(), "");
    EXPECT_EQ(run.errorOutput(), "");
}

TEST_F(SoundMatchTest, WithoutAnAudioDeviceAMatchPlaysToTheEndWithoutAWord) {
    GameRun& run = startGame();  // the game's environment names no sound server
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    ASSERT_TRUE(fireAtTarget(run));
    ASSERT_TRUE(run.waitForLines("HIT", 1, 5s)) << run.output();
    ASSERT_TRUE(aimAt(run, kCentreReading, {640, 640}));
    ASSERT_TRUE(waitForResults(run)) << "no results screen after the minute";

    ASSERT_TRUE(run.pressEscape());
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0);
    EXPECT_EQ(run.output(), "HIT\n");
    EXPECT_EQ(run.errorOutput(), "");
}

}  // namespace
