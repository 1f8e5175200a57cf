// Start-up as a player meets it: with no board the game says so and opens
// nothing; with the board it opens on the first calibration target.
#include "game_test.h"
#include "game_texts.h"
#include "player.h"
#include "support/image_queries.h"

#include <X11/Xlib.h>  // after the others: its macros (None, Bool) clash with their names

namespace {

// Counts the windows created on the screen after watch() was called.
class WindowCreationWatch {
public:
    void watch(screen::XConnection& x) {
        display_ = x.display();
        XSelectInput(display_, x.root(), SubstructureNotifyMask);
        XSync(display_, False);
    }
    int windowsCreated() {
        if (display_ == nullptr) return -1;
        XSync(display_, False);
        int created = 0;
        XEvent event;
        while (XCheckTypedEvent(display_, CreateNotify, &event)) ++created;
        return created;
    }

private:
    Display* display_ = nullptr;
};

using StartupTest = GameTest;

TEST_F(StartupTest, WithoutBoardSaysSoOpensNoWindowAndEndsWithStatus1) {
    WindowCreationWatch windows;
    GameRunOptions options;
    options.boardPlugged = false;
    options.beforeStart = [&](screen::XConnection& x) { windows.watch(x); };
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();

    const std::optional<process::ExitStatus> status = run.waitForExit(10s);
    ASSERT_TRUE(status) << "gallery still runs without a board";
    EXPECT_TRUE(status->exited) << status->describe();
    EXPECT_EQ(status->code, 1);
    EXPECT_EQ(run.output(), "Cannot find Kestova Board.\n");
    EXPECT_EQ(windows.windowsCreated(), 0);
}

TEST_F(StartupTest, OpensOnTheMiddleCalibrationTargetWithItsText) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();

    const std::optional<screen::RgbImage> shot = run.waitForScreen(isFirstCalibrationScreen);
    ASSERT_TRUE(shot) << "no first calibration frame; output:\n" << run.output();
    const std::optional<screen::Box> target = findTarget(*shot);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, (screen::Box{576, 296, 128, 128}));
    EXPECT_LT(gameTextReader().mismatch(*shot, kCalibrationPrompt), kSameText);
    EXPECT_FALSE(crosshairCentre(*shot)) << "no crosshair during calibration";
    EXPECT_TRUE(screen::isMostlyWhite(*shot, 0.85)) << "the frame is cleared to white";

    const std::optional<screen::WindowInfo> window = run.gameWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->geometry, (screen::Box{0, 0, 1280, 720}));
    EXPECT_EQ(run.output(), "") << "a clean start prints nothing";
}

}  // namespace
