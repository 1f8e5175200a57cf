// A picture cut short (an interrupted copy) is taken like a missing one: the
// same message, the game goes on without it, Escape ends it at once, and
// reading the cut target.png on every calibration frame costs no memory.
#include <fstream>
#include <ostream>
#include <sstream>

#include "asset_copy.h"
#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

struct CutPicture {
    const char* name;
    const char* file;
    std::size_t keptBytes;
};

void PrintTo(const CutPicture& cut, std::ostream* out) { *out << cut.name; }

bool isTarget(const CutPicture& cut) { return std::string(cut.file) == "target.png"; }

std::string messageFor(const CutPicture& cut) {
    return isTarget(cut) ? "Cannot load Target with path: target.png"
                         : "Cannot load Crosshair with path: crosshair_red.png";
}

// Resident memory of a process in kB; -1 when it cannot be read.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Calibration frames over which memory is watched, and the growth that
// counts as a leak: a cut target.png lost well over 60 kB per frame.
constexpr std::size_t kWatchedFrames = 50;
constexpr long kLeakKb = 2048;

// Under AddressSanitizer freed memory waits in quarantine, so resident
// memory grows anyway; its leak check at the game's exit judges instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryTells = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentMemoryTells = false;
#else
constexpr bool kResidentMemoryTells = true;
#endif
#else
constexpr bool kResidentMemoryTells = true;
#endif

class CorruptAssetTest : public GameTestWithParam<CutPicture> {};

TEST_P(CorruptAssetTest, IsTakenLikeAMissingPicture) {
    const CutPicture& cut = GetParam();
    AssetCopy assets;
    ASSERT_FALSE(assets.dir().empty());
    ASSERT_TRUE(assets.cut(cut.file, cut.keptBytes));
    GameRun& run = startGame(assets.runOptions());
    ASSERT_TRUE(run.started()) << run.problem();

    const std::optional<screen::RgbImage> first = waitForCalibrationText(run);
    ASSERT_TRUE(first) << run.output();
    EXPECT_EQ(findTarget(*first).has_value(), !isTarget(cut));
    ASSERT_TRUE(run.waitForPolls(5));
    const std::string message = messageFor(cut);
    const std::size_t messages = run.countLines(message);
    EXPECT_GE(messages, 1u);
    if (!isTarget(cut)) {
        EXPECT_EQ(messages, 1u) << "the crosshair is loaded once";
    }
    EXPECT_EQ(run.output().size(), messages * (message.size() + 1))
        << "nothing but the message: " << run.output();

    if (isTarget(cut) && kResidentMemoryTells) {
        const long before = residentKb(run.gamePid());
        ASSERT_TRUE(run.waitForPolls(kWatchedFrames, 30s));
        const long after = residentKb(run.gamePid());
        ASSERT_GT(before, 0);
        EXPECT_LT(after - before, kLeakKb) << "kB gained over " << kWatchedFrames << " frames";
    }

    // The game goes on: the middle target's press leads to the next step.
    ASSERT_TRUE(pressAtMiddleTarget(run, kCentreReading));
    EXPECT_TRUE(
        run.waitForScreen([](const auto& shot) { return !shows(shot, kCalibrationPrompt); }));

    ASSERT_TRUE(run.pressEscape());
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    ASSERT_TRUE(status) << "gallery still runs 5 s after Escape";
    EXPECT_EQ(status->shellStatus(), 0);
}

// Both pictures are a few kB; 60 bytes hold no more than the PNG header.
INSTANTIATE_TEST_SUITE_P(
    CutShort, CorruptAssetTest,
    ::testing::Values(CutPicture{"CrosshairAfterItsHeader", "crosshair_red.png", 100},
                      CutPicture{"CrosshairInItsPixels", "crosshair_red.png", 1000},
                      CutPicture{"TargetAfterItsHeader", "target.png", 100},
                      CutPicture{"TargetInItsPixels", "target.png", 1700},
                      CutPicture{"TargetBeforeItsEnd", "target.png", 4000}),
    [](const ::testing::TestParamInfo<CutPicture>& info) { return std::string(info.param.name); });

}  // namespace
