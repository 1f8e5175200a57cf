// Without target.png every target the game makes says so, once per
// calibration frame, and the game goes on without the picture.
#include <filesystem>

#include "asset_copy.h"
#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

constexpr const char* kTargetMissing = "Cannot load Target with path: target.png";

using MissingAssetTest = GameTest;

TEST_F(MissingAssetTest, WithoutTargetPictureEachFrameSaysSoAndCalibrationGoesOn) {
    AssetCopy assets;
    ASSERT_FALSE(assets.dir().empty());
    ASSERT_TRUE(assets.remove("target.png"));
    ASSERT_FALSE(std::filesystem::exists(assets.dir() / "target.png"));
    GameRun& run = startGame(assets.runOptions());
    ASSERT_TRUE(run.started()) << run.problem();

    const std::optional<screen::RgbImage> first = waitForCalibrationText(run);
    ASSERT_TRUE(first) << run.output();
    EXPECT_FALSE(findTarget(*first));

    // One message for the game's own target, then one per calibration frame;
    // each of those frames polls the board once, after its message.
    ASSERT_TRUE(run.waitForPolls(5));
    const std::size_t polls = run.pollsAnswered();
    const std::size_t messages = run.countLines(kTargetMissing);
    EXPECT_GE(messages, polls + 1) << run.output();
    EXPECT_LE(messages, polls + 3) << run.output();
    EXPECT_EQ(run.output().size(), messages * (std::string(kTargetMissing).size() + 1))
        << "nothing but the message: " << run.output();

    // The game goes on: the press at the middle target leads to the next step,
    // which has no text.
    ASSERT_TRUE(pressAtMiddleTarget(run, kCentreReading));
    EXPECT_TRUE(
        run.waitForScreen([](const auto& shot) { return !shows(shot, kCalibrationPrompt); }));
    const std::size_t before = run.countLines(kTargetMissing);
    ASSERT_TRUE(run.waitForPolls(3));
    EXPECT_GE(run.countLines(kTargetMissing), before + 2);

    ASSERT_TRUE(run.pressEscape());
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0);
}

}  // namespace
