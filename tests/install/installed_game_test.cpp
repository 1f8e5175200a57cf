// The installed game as a user starts it: `gallery` from the prefix's bin,
// run from a directory that holds none of its files, with an emulated board
// (the installed boardsim) on a private X server.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include <X11/keysym.h>

#include "installed_paths.h"
#include "process/child_process.h"
#include "support/image_queries.h"
#include "support/png_file.h"
#include "support/screenshot.h"
#include "support/x_connection.h"
#include "support/x_input.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

// The first calibration frame: the middle target, 128 x 128 at 576, 296,
// drawn from the installed target.png, and the installed font's text.
bool isFirstCalibrationFrame(const screen::RgbImage& shot) {
    const screen::ColourRegion blue = screen::findColour(shot, screen::ColourClass::TargetBlue);
    const screen::ColourRegion text =
        screen::findColour(shot, screen::ColourClass::TextBlack, screen::Box{0, 500, 1280, 60});
    return blue.pixelCount > 400 && blue.bounds == screen::Box{576, 296, 128, 128} &&
           text.pixelCount > 200;
}

TEST(InstalledGame, StartsFromAnotherDirectoryAndEndsOnEscape) {
    screen::XvfbServer server;
    ASSERT_TRUE(server.running()) << server.startError();
    screen::XConnection x(server.display());
    ASSERT_TRUE(x.isOpen());
    TemporaryDirectory elsewhere;
    ASSERT_FALSE(elsewhere.path().empty());

    process::ChildOptions options;
    options.argv = {(installedPrefix() / "bin/boardsim").string(), "--",
                    (installedPrefix() / "bin/gallery").string()};
    options.environment = {"DISPLAY=" + server.display()};
    options.workingDirectory = elsewhere.path().string();
    process::ChildProcess game(options);
    ASSERT_TRUE(game.started()) << game.error();

    std::optional<screen::RgbImage> lastSeen;
    const std::optional<screen::RgbImage> frame =
        screen::waitForScreen(x, 15s, [&](const screen::RgbImage& shot) {
            lastSeen = shot;
            return isFirstCalibrationFrame(shot);
        });
    if (!frame && lastSeen)
        screen::saveScreenshot(*lastSeen, artefactDir(), "installed-game-last-seen");
    ASSERT_TRUE(frame) << "no first calibration frame; output:\n"
                       << game.standardOutput() << game.standardError();

    const std::optional<screen::WindowInfo> window =
        screen::waitForViewableWindow(x, 2s, "gallery");
    ASSERT_TRUE(window);
    ASSERT_TRUE(screen::sendKeyToWindow(x, *window, XK_Escape));
    const std::optional<process::ExitStatus> status = game.waitForExit(10s);
    ASSERT_TRUE(status) << "still running after Escape";
    EXPECT_EQ(status->shellStatus(), 0);
    EXPECT_EQ(game.standardOutput().find("Cannot"), std::string::npos) << game.standardOutput();
    EXPECT_EQ(game.standardError(), "");
}

}  // namespace
