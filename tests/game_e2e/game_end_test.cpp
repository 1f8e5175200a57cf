// Escape and a window manager's close request end the game promptly with
// status 0, in calibration (also after half a minute of it, when a frame
// takes at least 200 ms and timer ticks pile up behind it) and in the match.
// The results screen's endings belong to the full cycle (full_cycle_test.cpp).
#include <ostream>
#include <thread>

#include "game_test.h"
#include "player.h"

namespace {

enum class Scene { FirstCalibrationFrame, CalibrationAfterHalfAMinute, Match };
enum class Ending { Escape, WindowClose };

struct EndingCase {
    const char* name;
    Scene scene;
    Ending ending;
};

void PrintTo(const EndingCase& endingCase, std::ostream* out) { *out << endingCase.name; }

// A few seconds: a frame or two after the request, with room for a loaded machine.
constexpr auto kPromptly = 5s;

class GameEndTest : public GameTestWithParam<EndingCase> {};

bool reachScene(GameRun& run, Scene scene) {
    switch (scene) {
        case Scene::FirstCalibrationFrame:
            return run.waitForScreen(isFirstCalibrationScreen).has_value();
        case Scene::CalibrationAfterHalfAMinute:
            if (!run.waitForScreen(isFirstCalibrationScreen)) return false;
            std::this_thread::sleep_for(30s);
            return run.waitForScreen(isFirstCalibrationScreen).has_value();
        case Scene::Match: return calibrateAndStart(run).has_value();
    }
    return false;
}

TEST_P(GameEndTest, EndsPromptlyWithStatus0) {
    const EndingCase& endingCase = GetParam();
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(reachScene(run, endingCase.scene)) << run.output();
    const std::optional<screen::WindowInfo> window = run.gameWindow();
    ASSERT_TRUE(window);

    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(endingCase.ending == Ending::Escape ? run.pressEscape() : run.requestWindowClose());
    const std::optional<process::ExitStatus> status = run.waitForExit(kPromptly);
    ASSERT_TRUE(status) << "gallery still runs " << kPromptly.count() << " s after the request";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    RecordProperty("milliseconds_to_exit", static_cast<int>(took.count()));

    EXPECT_TRUE(status->exited) << status->describe();
    EXPECT_EQ(status->code, 0);
    EXPECT_TRUE(screen::waitUntilWindowGone(run.x(), window->id, 2s));
    EXPECT_EQ(run.output(), "");
    EXPECT_EQ(run.errorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(
    InEveryScene, GameEndTest,
    ::testing::Values(EndingCase{"EscapeOnTheFirstCalibrationFrame", Scene::FirstCalibrationFrame,
                                 Ending::Escape},
                      EndingCase{"CloseOnTheFirstCalibrationFrame", Scene::FirstCalibrationFrame,
                                 Ending::WindowClose},
                      EndingCase{"EscapeAfterHalfAMinuteOfCalibration",
                                 Scene::CalibrationAfterHalfAMinute, Ending::Escape},
                      EndingCase{"CloseAfterHalfAMinuteOfCalibration",
                                 Scene::CalibrationAfterHalfAMinute, Ending::WindowClose},
                      EndingCase{"EscapeInTheMatch", Scene::Match, Ending::Escape},
                      EndingCase{"CloseInTheMatch", Scene::Match, Ending::WindowClose}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
