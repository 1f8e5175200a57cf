// A sound server in trouble changes nothing but the sound: a server that
// stops reading does not hold up the end, one that goes away leaves the game
// silent without a busy thread, and one that takes the connection and never
// answers does not hold up the start. Without options the game says nothing
// of any of it, as without a server.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"
#include "sound/sound_server.h"

namespace {

using SoundServerFaultTest = GameTest;

GameRunOptions playingOn(std::vector<std::string> environment) {
    GameRunOptions options;
    options.environment = std::move(environment);
    return options;
}

// CPU time (user and system, in clock ticks) of each thread of `pid` but
// its main one.
std::map<long, long> threadTicks(pid_t pid) {
    std::map<long, long> ticks;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) return ticks;
    while (const dirent* entry = readdir(folder)) {
        const long thread = std::atol(entry->d_name);
        if (thread <= 0 || thread == pid) continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t nameEnd = text.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(text.substr(nameEnd + 2));
        std::string field;
        long user = 0, system = 0;
        // After the name: state is field 3; utime and stime are 14 and 15.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) user = std::atol(field.c_str());
            if (i == 15) system = std::atol(field.c_str());
        }
        ticks[thread] = user + system;
    }
    closedir(folder);
    return ticks;
}

// The largest share of a core that one thread other than the main one took
// over `span`.
double busiestThreadShare(pid_t pid, std::chrono::milliseconds span) {
    const std::map<long, long> before = threadTicks(pid);
    std::this_thread::sleep_for(span);
    const std::map<long, long> after = threadTicks(pid);
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    double busiest = 0.0;
    for (const auto& [thread, ticks] : after) {
        const auto earlier = before.find(thread);
        const long used = ticks - (earlier == before.end() ? 0 : earlier->second);
        busiest = std::max(busiest, static_cast<double>(used) / ticksPerSecond /
                                        std::chrono::duration<double>(span).count());
    }
    return busiest;
}

void expectPromptQuietEnd(GameRun& run) {
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status) << "gallery still runs 5 s after Escape";
    EXPECT_EQ(status->shellStatus(), 0) << status->describe();
    EXPECT_EQ(run.output(), "");
    EXPECT_EQ(run.errorOutput(), "");
}

TEST_F(SoundServerFaultTest, EscapeEndsTheGameWhileTheServerIsStopped) {
    sound::SoundServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    GameRun& run = startGame(playingOn(server.clientEnvironment()));
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen));
    ASSERT_TRUE(server.pause());
    // A shot's sound has nowhere to go; the output fills meanwhile.
    ASSERT_TRUE(pressFire(run, kCentreReading));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(run.pressEscape());
    expectPromptQuietEnd(run);
}

TEST_F(SoundServerFaultTest, AServerThatGoesAwayLeavesSilenceAndNoBusyThread) {
    sound::SoundServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    GameRun& run = startGame(playingOn(server.clientEnvironment()));
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen));
    ASSERT_TRUE(server.kill());
    std::this_thread::sleep_for(200ms);  // the game hears of it
    const double share = busiestThreadShare(run.gamePid(), 1s);
    RecordProperty("busiest_thread_share_after_server_loss", std::to_string(share));
    EXPECT_LT(share, 0.5) << "a thread of the game is busy without a server";
    // The game goes on, silently: the middle target's press leads on.
    ASSERT_TRUE(pressAtMiddleTarget(run, kCentreReading));
    EXPECT_TRUE(
        run.waitForScreen([](const auto& shot) { return !shows(shot, kCalibrationPrompt); }));
    ASSERT_TRUE(run.pressEscape());
    expectPromptQuietEnd(run);
}

TEST_F(SoundServerFaultTest, AServerThatNeverAnswersDoesNotHoldUpTheStart) {
    sound::SilentSoundServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    GameRun& run = startGame(playingOn(server.clientEnvironment()));
    ASSERT_TRUE(run.started()) << run.problem();
    // Well within the 30 s that the client library would wait for an answer.
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen, 12s))
        << "no calibration screen 12 s after the start";
    ASSERT_TRUE(run.pressEscape());
    expectPromptQuietEnd(run);
}

}  // namespace
