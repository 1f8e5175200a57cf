// The private X server: it starts with the requested screen, several run
// side by side, a failed start is reported instead of hanging, and the
// harness survives the server's death.

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/image_queries.h"
#include "support/png_file.h"
#include "support/screenshot.h"
#include "support/x_connection.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

namespace screen {
namespace {

// The server's listening socket, present while it serves.
std::filesystem::path socketOf(const XvfbServer& server) {
    // Display 3 has its socket at /tmp/.X11-unix/X3.
    return "/tmp/.X11-unix/X" + std::to_string(server.displayNumber());
}

TEST(XvfbServerTest, ServesAGameSizedScreenAndCleansUpOnStop) {
    XvfbServer server;
    ASSERT_TRUE(server.running()) << server.startError();
    EXPECT_EQ(server.display(), ":" + std::to_string(server.displayNumber()));
    EXPECT_TRUE(std::filesystem::exists(socketOf(server)));
    // Noted while the server runs, for the checks after stop() that this very process is gone.
    const pid_t pid = server.pid();

    {
        // The inner scope closes the connection before the server is stopped.
        XConnection connection(server.display());
        ASSERT_TRUE(connection.isOpen());
        const std::optional<RgbImage> shot = captureScreen(connection);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->width(), 1280);
        EXPECT_EQ(shot->height(), 720);

        const std::filesystem::path saved =
            saveScreenshot(*shot, SCREEN_ARTEFACT_DIR, "empty_screen");
        ASSERT_FALSE(saved.empty());
        const std::optional<RgbImage> reloaded = loadPng(saved);
        ASSERT_TRUE(reloaded);
        // PNG is lossless, so the saved and reloaded screenshot must match pixel for pixel.
        EXPECT_TRUE(compareImages(*shot, *reloaded).identical());
    }

    server.stop();
    EXPECT_FALSE(server.running());
    // Gone and reaped. (Its display number may already serve a parallel test.)
    EXPECT_NE(::kill(pid, 0), 0) << "the server process is still there";
    // With the child reaped there is nothing left to wait for, hence -1. A 0 would mean that it
    // still runs, and its pid that it had stayed a zombie until this call.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1) << "the server process was not reaped";
}

TEST(XvfbServerTest, ServersSideBySideGetTheirOwnDisplaysAndSizes) {
    XvfbServer game;
    // Both servers are alive at once, and the second differs in size, so a screenshot taken from
    // the wrong display would show in its width.
    XvfbServer small(std::chrono::seconds(10), 640, 480);
    ASSERT_TRUE(game.running()) << game.startError();
    ASSERT_TRUE(small.running()) << small.startError();
    EXPECT_NE(game.display(), small.display());

    XConnection gameConnection(game.display());
    XConnection smallConnection(small.display());
    const std::optional<RgbImage> gameShot = captureScreen(gameConnection);
    const std::optional<RgbImage> smallShot = captureScreen(smallConnection);
    ASSERT_TRUE(gameShot && smallShot);
    EXPECT_EQ(gameShot->width(), 1280);
    EXPECT_EQ(smallShot->width(), 640);
    EXPECT_EQ(smallShot->height(), 480);
}

TEST(XvfbServerTest, AServerThatCannotStartIsReportedWithItsOutput) {
    const auto before = std::chrono::steady_clock::now();
    // Xvfb refuses a screen of 0 x 0 and exits. The constructor should notice the exit at once,
    // instead of waiting out its 10 seconds.
    XvfbServer broken(std::chrono::seconds(10), 0, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(broken.running());
    EXPECT_TRUE(broken.display().empty());
    // This wording is chosen when the server ended before the deadline; a time-out would say that
    // no display was reported within the start-up time.
    EXPECT_NE(broken.startError().find("Xvfb ended"), std::string::npos) << broken.startError();
}

TEST(XvfbServerTest, HarnessCallsFailQuietlyOnceTheServerIsGone) {
    XvfbServer server;
    ASSERT_TRUE(server.running()) << server.startError();
    XConnection connection(server.display());
    ASSERT_TRUE(connection.isOpen());

    ::kill(server.pid(), SIGKILL);
    server.stop();  // reaps it

    // Each of these would end the process with Xlib's default handlers.
    EXPECT_FALSE(captureScreen(connection));
    // The loss shows once a request has been tried, so the capture comes first and the checks
    // below build on it.
    EXPECT_TRUE(connection.lost());
    EXPECT_FALSE(connection.isOpen());
    EXPECT_TRUE(listTopLevelWindows(connection).empty());
    // Returns after one look in spite of the 5 seconds, because the wait gives up when the
    // connection is no longer open.
    EXPECT_FALSE(waitForViewableWindow(connection, std::chrono::seconds(5)));
    // A lost connection must not pass for "no error", or callers that judge a request by this
    // value would report success.
    EXPECT_NE(connection.syncAndTakeError(), kNoXError);
}

}  // namespace
}  // namespace screen
