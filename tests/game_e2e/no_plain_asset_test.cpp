// Something other than a plain file of a sensible size where a picture or a
// sound should be (a FIFO, /dev/zero, a huge sparse file) is taken like a
// damaged file: the same message, at once, and the game goes on without it,
// at its usual pace.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "asset_copy.h"
#include "game_test.h"
#include "game_texts.h"
#include "player.h"
#include "sound/sound_server.h"

namespace {

enum class Stand { Fifo, DevZero, HugeSparseFile };

// Puts `stand` in place of the asset `name` in `assets`.
bool replace(const AssetCopy& assets, const std::string& name, Stand stand) {
    const std::filesystem::path file = assets.dir() / name;
    std::error_code error;
    std::filesystem::remove(file, error);
    switch (stand) {
        case Stand::Fifo: return mkfifo(file.c_str(), 0644) == 0;
        case Stand::DevZero: std::filesystem::create_symlink("/dev/zero", file, error); break;
        case Stand::HugeSparseFile:
            // 2 GiB that take no room on the disk.
            { std::ofstream{file}; }
            std::filesystem::resize_file(file, std::uintmax_t{2} << 30, error);
            break;
    }
    return !error;
}

struct OddPicture {
    const char* name;
    const char* file;
    Stand stand;
};

void PrintTo(const OddPicture& odd, std::ostream* out) { *out << odd.name; }

class NoPlainPictureTest : public GameTestWithParam<OddPicture> {};

TEST_P(NoPlainPictureTest, IsTakenLikeADamagedPicture) {
    const OddPicture& odd = GetParam();
    AssetCopy assets;
    ASSERT_FALSE(assets.dir().empty());
    ASSERT_TRUE(replace(assets, odd.file, odd.stand));
    GameRun& run = startGame(assets.runOptions());
    ASSERT_TRUE(run.started()) << run.problem();

    ASSERT_TRUE(waitForCalibrationText(run)) << run.output();
    // The target is read in every calibration frame: still 60 of them a second.
    ASSERT_TRUE(run.waitForPolls(20, 5s)) << "the game is held up reading " << odd.file;
    const std::string message = std::string(odd.file) == "target.png"
                                    ? "Cannot load Target with path: target.png"
                                    : "Cannot load Crosshair with path: crosshair_red.png";
    const std::size_t messages = run.countLines(message);
    EXPECT_GE(messages, 1u);
    EXPECT_EQ(run.output().size(), messages * (message.size() + 1))
        << "nothing but the message: " << run.output();

    ASSERT_TRUE(run.pressEscape());
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status) << "gallery still runs 5 s after Escape";
    EXPECT_EQ(status->shellStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    InPlaceOfAPicture, NoPlainPictureTest,
    ::testing::Values(OddPicture{"CrosshairAsAFifo", "crosshair_red.png", Stand::Fifo},
                      OddPicture{"TargetAsDevZero", "target.png", Stand::DevZero},
                      OddPicture{"TargetAsAHugeSparseFile", "target.png", Stand::HugeSparseFile}),
    [](const ::testing::TestParamInfo<OddPicture>& info) { return std::string(info.param.name); });

using NoPlainSoundTest = GameTest;

TEST_F(NoPlainSoundTest, EachIsNamedOnceAndTheGameGoesOn) {
    AssetCopy assets;
    ASSERT_FALSE(assets.dir().empty());
    ASSERT_TRUE(replace(assets, "shot.wav", Stand::Fifo));
    ASSERT_TRUE(replace(assets, "hit.wav", Stand::DevZero));
    ASSERT_TRUE(replace(assets, "tick.wav", Stand::HugeSparseFile));
    sound::SoundServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    GameRunOptions options = assets.runOptions();
    options.environment = server.clientEnvironment();
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();

    ASSERT_TRUE(waitForCalibrationText(run)) << run.output();
    ASSERT_TRUE(pressAtMiddleTarget(run, kCentreReading));
    EXPECT_TRUE(
        run.waitForScreen([](const auto& shot) { return !shows(shot, kCalibrationPrompt); }));
    ASSERT_TRUE(run.pressEscape());
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status) << "gallery still runs 5 s after Escape";
    EXPECT_EQ(status->shellStatus(), 0);
    EXPECT_EQ(run.output(),
              "Cannot load sound shot.wav.\nCannot load sound hit.wav.\n"
              "Cannot load sound tick.wav.\n");
    EXPECT_EQ(run.errorOutput(), "");
}

}  // namespace
