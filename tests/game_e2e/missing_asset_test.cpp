// Without target.png every target the game makes says so, once per
// calibration frame, and the game goes on without the picture.
#include <unistd.h>

#include <filesystem>

#include "game_paths.h"
#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

constexpr const char* kTargetMissing = "Cannot load Target with path: target.png";

// A copy of the game's asset directory without one file; removed on destruction.
class AssetsWithout {
public:
    explicit AssetsWithout(const std::string& missing) {
        std::string pattern = (std::filesystem::temp_directory_path() / "gallery-assets-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        for (const auto& entry : std::filesystem::directory_iterator(gameAssetDir())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name != missing) std::filesystem::copy_file(entry.path(), dir_ / name);
        }
    }
    ~AssetsWithout() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    AssetsWithout(const AssetsWithout&) = delete;
    AssetsWithout& operator=(const AssetsWithout&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

using MissingAssetTest = GameTest;

TEST_F(MissingAssetTest, WithoutTargetPictureEachFrameSaysSoAndCalibrationGoesOn) {
    AssetsWithout assets("target.png");
    ASSERT_FALSE(assets.dir().empty());
    ASSERT_FALSE(std::filesystem::exists(assets.dir() / "target.png"));
    GameRunOptions options;
    options.workingDirectory = assets.dir();
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();

    const std::optional<screen::RgbImage> first =
        run.waitForScreen([](const auto& shot) { return shows(shot, kCalibrationPrompt); });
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
    EXPECT_TRUE(run.waitForScreen([](const auto& shot) { return !shows(shot, kCalibrationPrompt); }));
    const std::size_t before = run.countLines(kTargetMissing);
    ASSERT_TRUE(run.waitForPolls(3));
    EXPECT_GE(run.countLines(kTargetMissing), before + 2);

    ASSERT_TRUE(run.pressEscape());
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0);
}

}  // namespace
