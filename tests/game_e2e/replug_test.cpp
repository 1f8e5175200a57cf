// The board pulled out and plugged in again while the game runs: one
// disconnect message, a notice on the screen while it is gone, one line when
// it is back, and the game goes on where it was. A board that comes back on
// a node the player may not open is explained once each time it is away.
//
// The emulated bus gives every failed open of a device node one of the
// preload's few descriptor slots for good, so the board is kept out only for
// a few of the game's once-a-second searches.
#include <thread>

#include "game_test.h"
#include "game_texts.h"
#include "player.h"

namespace {

constexpr const char* kDisconnected =
    "[KestovaUsbDevice::usbEventHandler] LIBUSB_ERROR_NO_DEVICE || result == LIBUSB_ERROR_OTHER";
constexpr const char* kConnectedAgain = "Kestova Board connected again.";

using ReplugTest = GameTest;

// Pulls the board, checks the game's reaction, plugs it in again.
void replug(GameRun& run) {
    ASSERT_TRUE(run.unplugBoard()) << run.bus().error();
    ASSERT_TRUE(run.waitForLines(kDisconnected, 1, 5s)) << run.output();
    EXPECT_TRUE(run.waitForScreen(
        [](const auto& shot) { return shows(shot, kBoardDisconnectedNotice); }, 5s))
        << "no disconnect notice on the screen";

    ASSERT_TRUE(run.plugBoardIn()) << run.bus().error();
    ASSERT_TRUE(run.waitForLines(kConnectedAgain, 1, 10s)) << run.output();
    EXPECT_TRUE(run.waitForScreen(
        [](const auto& shot) { return !shows(shot, kBoardDisconnectedNotice); }, 5s))
        << "the disconnect notice stays";
    EXPECT_EQ(run.countLines(kDisconnected), 1u) << run.output();
    EXPECT_EQ(run.countLines(kConnectedAgain), 1u) << run.output();
}

TEST_F(ReplugTest, DuringCalibrationTheGameGoesOnAtTheSameStep) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();

    replug(run);
    if (HasFatalFailure()) return;

    EXPECT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << "not back at the middle target";
    ASSERT_TRUE(pressAtMiddleTarget(run, kCentreReading)) << "the board is not read again";
    EXPECT_TRUE(run.waitForScreen([](const auto& shot) {
        return targetShownAt(shot, kCalibrationTargets[1].left, kCalibrationTargets[1].top);
    })) << "the press after the re-plug did not advance the calibration";
}

TEST_F(ReplugTest, DuringTheMatchTheGameGoesOnAndHitsCountAgain) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();

    replug(run);
    if (HasFatalFailure()) return;

    // The same match, with the same calibration, goes on.
    const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    ASSERT_TRUE(target);
    ASSERT_TRUE(aimAt(run, kCentreReading, *target)) << "the board is not read again";
    ASSERT_TRUE(pressAndReleaseFire(run, anglesFor(kCentreReading, *target)));
    EXPECT_TRUE(run.waitForLines("HIT", 1, 5s)) << run.output();
}

constexpr const char* kCannotConnect = "CANNOT CONNECT KESTOVA BOARD";
// A hint, on standard error; the open's own line stays on the output.
constexpr const char* kPermissionHint =
    "Permission denied on the board (16c0:05dc): install the udev rule described under \"Board "
    "permissions\" in the README (installed: /usr/share/doc/gallery/README.md.gz; or man gallery), "
    "or run as root for a test.";
constexpr GameRun::Stream kErrors = GameRun::Stream::Errors;

// The board back on a node the player may not open: the game keeps looking
// once a second, but says why only once each time the board is away; once
// the node may be opened it is taken back as usual.
TEST_F(ReplugTest, APermissionProblemIsToldOnceEachTimeTheBoardIsAway) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();

    for (std::size_t away = 1; away <= 2; ++away) {
        SCOPED_TRACE("time away " + std::to_string(away));
        ASSERT_TRUE(run.bus().setNode(run.board(), boardemu::NodeKind::AccessDenied))
            << run.bus().error();
        ASSERT_TRUE(run.unplugBoard()) << run.bus().error();
        ASSERT_TRUE(run.waitForLines(kDisconnected, away, 5s)) << run.output();
        ASSERT_TRUE(run.plugBoardIn()) << run.bus().error();
        ASSERT_TRUE(run.waitForLines(kPermissionHint, away, 5s, kErrors)) << run.errorOutput();
        // A few more of the once-a-second searches fail the same way.
        std::this_thread::sleep_for(3500ms);
        EXPECT_EQ(run.countLines(kPermissionHint, kErrors), away) << run.errorOutput();
        EXPECT_EQ(run.output().find("Permission denied"), std::string::npos) << run.output();
        EXPECT_EQ(run.countLines(kCannotConnect), away) << run.output();

        ASSERT_TRUE(run.bus().setNode(run.board(), boardemu::NodeKind::Normal))
            << run.bus().error();
        ASSERT_TRUE(run.unplugBoard()) << run.bus().error();
        ASSERT_TRUE(run.plugBoardIn()) << run.bus().error();
        ASSERT_TRUE(run.waitForLines(kConnectedAgain, away, 10s)) << run.output();
    }
    EXPECT_TRUE(run.waitForScreen(
        [](const auto& shot) { return !shows(shot, kBoardDisconnectedNotice); }, 5s));
}

}  // namespace
