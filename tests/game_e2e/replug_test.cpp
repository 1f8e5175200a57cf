// The board pulled out and plugged in again while the game runs: one
// disconnect message, a notice on the screen while it is gone, one line when
// it is back, and the game goes on where it was.
//
// The emulated bus gives every failed open of a device node one of the
// preload's few descriptor slots for good, so the board is kept out only for
// a few of the game's once-a-second searches.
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
    EXPECT_TRUE(run.waitForScreen([](const auto& shot) { return shows(shot, kBoardDisconnectedNotice); }, 5s))
        << "no disconnect notice on the screen";

    ASSERT_TRUE(run.plugBoardIn()) << run.bus().error();
    ASSERT_TRUE(run.waitForLines(kConnectedAgain, 1, 10s)) << run.output();
    EXPECT_TRUE(run.waitForScreen([](const auto& shot) { return !shows(shot, kBoardDisconnectedNotice); }, 5s))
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

}  // namespace
