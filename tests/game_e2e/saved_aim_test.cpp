// The fitted aim kept between runs: a fit made once makes the next run ask
// only for the centre, also for the same board in another port; a saved
// file that is damaged or not the game's is named in one line and a full
// calibration follows; --recalibrate takes all five anyway. One that is no
// regular file is never waited on, and without a home the game says that
// the fit will not be kept.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

constexpr double kAimTolerance = 2.5;
// All five shots, up to the start prompt.
bool fitAll(GameRun& run, const PlayerAim& aim) {
    for (std::size_t step = 0; step < kCalibrationTargets.size(); ++step) {
        if (!showsCalibrationTarget(run, step) || !shootCalibrationTarget(run, aim, step))
            return false;
    }
    return run.waitForScreen(isAimPreviewScreen) && showsStartPrompt(run);
}

bool endGame(GameRun& run) {
    const std::optional<process::ExitStatus> status =
        run.pressEscape() ? run.waitForExit(10s) : std::nullopt;
    return status && status->shellStatus() == 0;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The crosshair, the match begun, lands where the player points.
void expectTrueAim(GameRun& run, const PlayerAim& aim) {
    for (const ScreenPoint point :
         {ScreenPoint{64, 64}, ScreenPoint{1216, 656}, ScreenPoint{900, 200}}) {
        ASSERT_TRUE(releaseFire(run, aim(point)) && run.waitForPolls(2));
        const std::optional<ScreenPoint> crosshair = crosshairCentre(*run.screenshot());
        ASSERT_TRUE(crosshair) << "no crosshair when aimed at " << point.x << ", " << point.y;
        EXPECT_LE(distanceBetween(*crosshair, point), kAimTolerance)
            << "aimed at " << point.x << ", " << point.y << ", crosshair at " << crosshair->x
            << ", " << crosshair->y;
    }
}

// The first run fits; the board then drifts by a few degrees.
const BoardAngles kDriftedCentre{kCentreReading.yaw + 3.0, kCentreReading.pitch - 2.0};

using SavedAimTest = GameTest;

TEST_F(SavedAimTest, ASavedFitMakesTheNextRunAskOnlyForTheCentreInAnyPort) {
    PlayerHome home;
    ASSERT_TRUE(home.ready());
    {
        GameRunOptions options;
        options.arguments = {"--fit-aim"};
        options.home = &home;
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(fitAll(run, wideScreenAim(kCentreReading))) << run.output();
        ASSERT_TRUE(endGame(run));
        EXPECT_EQ(run.output(), "");
    }
    ASSERT_NE(contents(home.savedAimsFile()).find("[board 1-1]"), std::string::npos)
        << contents(home.savedAimsFile());

    // The same board in port 1, then moved to port 2.3: the fit saved last.
    for (const std::vector<std::uint8_t>& port :
         {std::vector<std::uint8_t>{1}, std::vector<std::uint8_t>{2, 3}}) {
        SCOPED_TRACE("board in port " + std::to_string(port.back()));
        GameRunOptions options;
        options.arguments = {"--fit-aim"};
        options.home = &home;
        options.boardPortPath = port;
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(run.waitForScreen([](const screen::RgbImage& shot) {
            return targetShownAt(shot, 576, 296) && shows(shot, kCentreOnlyPrompt);
        })) << run.output();
        const PlayerAim aim = wideScreenAim(kDriftedCentre);
        ASSERT_TRUE(shootCalibrationTarget(run, aim, 0));
        EXPECT_TRUE(showsStartPrompt(run)) << "more than the centre was asked for";
        ASSERT_TRUE(pressAndReleaseFire(run, aim({640, 360})));
        ASSERT_TRUE(run.waitForScreen(isMatchScreen));
        expectTrueAim(run, aim);
        ASSERT_TRUE(endGame(run));
        EXPECT_EQ(run.output(), "");
    }
}

TEST_F(SavedAimTest, RecalibrateTakesAllFiveAndSavesTheNewFit) {
    PlayerHome home;
    // A sound file with the fixed seat's fit, which this player's is not.
    ASSERT_TRUE(PlayerHome::write(home.savedAimsFile(),
                                  "[gallery aim]\nformat=1\nlast=1-1\n\n[board 1-1]\n"
                                  "yaw-scale=2742.857\nyaw-foot-angle=0\nyaw-foot-pixel=640\n"
                                  "pitch-scale=2700\npitch-foot-angle=0\npitch-foot-pixel=360\n"));
    GameRunOptions options;
    options.arguments = {"--recalibrate"};
    options.home = &home;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << "not the full calibration";
    const PlayerAim aim = wideScreenAim(kCentreReading);
    ASSERT_TRUE(fitAll(run, aim)) << run.output();
    ASSERT_TRUE(pressAndReleaseFire(run, aim({640, 360})));
    ASSERT_TRUE(run.waitForScreen(isMatchScreen));
    expectTrueAim(run, aim);
    EXPECT_EQ(contents(home.savedAimsFile()).find("yaw-scale=2742.857"), std::string::npos)
        << "the old fit was kept";
    EXPECT_EQ(run.output(), "");
}

TEST_F(SavedAimTest, ADamagedOrForeignFileIsNamedInOneLineAndAFullCalibrationFollows) {
    const struct {
        const char* what;
        std::string text;
    } files[] = {
        {"garbage", "\x01\x02 this is not a key file\n"},
        {"another program's key file", "[Desktop Entry]\nName=gallery\n"},
        {"a format not known", "[gallery aim]\nformat=7\nlast=1-1\n"},
        {"a value that is no number",
         "[gallery aim]\nformat=1\nlast=1-1\n\n[board 1-1]\nyaw-scale=wide\n"
         "yaw-foot-angle=0\nyaw-foot-pixel=640\npitch-scale=2700\n"
         "pitch-foot-angle=0\npitch-foot-pixel=360\n"},
        {"a scale below zero",
         "[gallery aim]\nformat=1\nlast=1-1\n\n[board 1-1]\nyaw-scale=-5\n"
         "yaw-foot-angle=0\nyaw-foot-pixel=640\npitch-scale=2700\n"
         "pitch-foot-angle=0\npitch-foot-pixel=360\n"},
        {"a missing value", "[gallery aim]\nformat=1\nlast=1-1\n\n[board 1-1]\nyaw-scale=1500\n"},
        {"the last board without a fit", "[gallery aim]\nformat=1\nlast=9-9\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        PlayerHome home;
        ASSERT_TRUE(PlayerHome::write(home.savedAimsFile(), file.text));
        GameRunOptions options;
        options.arguments = {"--fit-aim"};
        options.home = &home;
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << "not the full calibration";
        const std::string line =
            "Ignoring the saved aim in " + home.savedAimsFile().string() + ": ";
        EXPECT_EQ(run.output().rfind(line, 0), 0u) << run.output();
        const std::string output = run.output();
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;

        // All five, and the new fit replaces the file.
        ASSERT_TRUE(fitAll(run, wideScreenAim(kCentreReading))) << run.output();
        EXPECT_NE(contents(home.savedAimsFile()).find("[board 1-1]\nyaw-scale="), std::string::npos)
            << contents(home.savedAimsFile());
        ASSERT_TRUE(endGame(run));
    }
}

TEST_F(SavedAimTest, AFitThatCannotBeSavedIsNamedAndStillUsed) {
    PlayerHome home;
    // A file where the game's folder should be.
    ASSERT_TRUE(PlayerHome::write(home.savedAimsFile().parent_path(), "in the way\n"));
    GameRunOptions options;
    options.arguments = {"--fit-aim"};
    options.home = &home;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    const PlayerAim aim = wideScreenAim(kCentreReading);
    ASSERT_TRUE(fitAll(run, aim)) << run.output();
    const std::string line = "Cannot save the aim to " + home.savedAimsFile().string() + ": ";
    EXPECT_EQ(run.output().rfind(line, 0), 0u) << run.output();
    ASSERT_TRUE(pressAndReleaseFire(run, aim({640, 360})));
    ASSERT_TRUE(run.waitForScreen(isMatchScreen));
    expectTrueAim(run, aim);
}

// A FIFO as the file of saved aims: named, not waited on, and left as it is;
// the fit made is used all the same.
TEST_F(SavedAimTest, AFileOfSavedAimsThatIsNoRegularFileIsNamedAndNotWaitedFor) {
    PlayerHome home;
    std::filesystem::create_directories(home.savedAimsFile().parent_path());
    ASSERT_EQ(mkfifo(home.savedAimsFile().c_str(), 0600), 0);
    GameRunOptions options;
    options.arguments = {"--fit-aim"};
    options.home = &home;
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();
    const PlayerAim aim = wideScreenAim(kCentreReading);
    ASSERT_TRUE(fitAll(run, aim)) << run.output();
    const std::string file = home.savedAimsFile().string();
    EXPECT_EQ(run.output(), "Ignoring the saved aim in " + file + ": not a regular file\n" +
                                "Cannot save the aim to " + file + ": not a regular file\n");
    EXPECT_EQ(std::filesystem::status(home.savedAimsFile()).type(),
              std::filesystem::file_type::fifo);
    ASSERT_TRUE(pressAndReleaseFire(run, aim({640, 360})));
    ASSERT_TRUE(run.waitForScreen(isMatchScreen));
    expectTrueAim(run, aim);
}

// Without a home there is nowhere to keep the fit: said once, at the start,
// and the fit made is used all the same.
TEST_F(SavedAimTest, WithoutAHomeTheGameSaysOnceThatTheFitWillNotBeKept) {
    GameRunOptions options;
    options.arguments = {"--fit-aim"};
    options.environment = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"};
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();
    const std::string said =
        "The fitted aim will not be kept: neither XDG_STATE_HOME nor HOME is set\n";
    EXPECT_EQ(run.output(), said);
    const PlayerAim aim = wideScreenAim(kCentreReading);
    ASSERT_TRUE(fitAll(run, aim)) << run.output();
    ASSERT_TRUE(pressAndReleaseFire(run, aim({640, 360})));
    ASSERT_TRUE(run.waitForScreen(isMatchScreen));
    expectTrueAim(run, aim);
    EXPECT_EQ(run.output(), said);
}

}  // namespace
