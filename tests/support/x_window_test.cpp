// Window helpers against a plain window that the test opens on a connection
// of its own, standing in for a program's window: it is found, seen on
// screenshots, and receives keys, clicks and the close request.

#include <chrono>
#include <optional>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "support/client_window.h"
#include "support/image_queries.h"
#include "support/screenshot.h"
#include "support/x_connection.h"
#include "support/x_input.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

namespace screen {
namespace {

constexpr auto kWait = std::chrono::seconds(5);
// Left, top, width and height: the window covers columns 100 to 399 and rows 50 to 249. The
// expected bounds, centroid and click positions below derive from these numbers.
constexpr Box kWindowBox{100, 50, 300, 200};
constexpr unsigned long kCrosshairRedPixel = 0xDC0000;  // (220, 0, 0) on the 24-bit screen

class XWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.startError();
        ASSERT_TRUE(harness.isOpen());
        client.emplace(server.display(), "harness-probe", kWindowBox, kCrosshairRedPixel);
        ASSERT_TRUE(client->isOpen());
        found = waitForViewableWindow(harness, kWait, "harness-probe");
        ASSERT_TRUE(found) << "the client window never became viewable";
    }

    // The order of the members matters: harness takes its display name from server, so server must
    // be built first. Destruction runs the other way, so both connections are closed before the
    // server stops.
    XvfbServer server;
    XConnection harness{server.display()};
    // Optional because it may be opened only after SetUp has checked that the server runs.
    std::optional<ClientWindow> client;
    std::optional<WindowInfo> found;
};

TEST_F(XWindowTest, FindsTheMappedWindowWithItsGeometryAndShowsItOnScreen) {
    EXPECT_EQ(found->id, client->id());
    EXPECT_EQ(found->geometry, kWindowBox);
    EXPECT_EQ(found->name, "harness-probe");
    // No window will ever match this name, so the call spends its whole time-out; 50 ms keeps the
    // test short.
    EXPECT_FALSE(
        waitForViewableWindow(harness, std::chrono::milliseconds(50), "some-other-program"));

    // A viewable window need not be painted yet, so wait for its colour before measuring.
    const std::optional<RgbImage> shot = waitForScreen(harness, kWait, [](const RgbImage& image) {
        return findColour(image, ColourClass::CrosshairRed).found();
    });
    ASSERT_TRUE(shot);
    const ColourRegion red = findColour(*shot, ColourClass::CrosshairRed);
    EXPECT_EQ(red.bounds, kWindowBox);
    EXPECT_EQ(red.pixelCount, 300 * 200);
    // The mean of pixel indices, not of edges: columns 100 to 399 average 249.5, and rows 50 to
    // 249 average 149.5.
    EXPECT_DOUBLE_EQ(red.centroidX, 100 + 149.5);
    EXPECT_DOUBLE_EQ(red.centroidY, 50 + 99.5);
}

TEST_F(XWindowTest, KeyReachesTheWindowUnderThePointer) {
    ASSERT_TRUE(
        movePointer(harness, 5, 5));  // off the window: focus must follow the pointer onto it
    ASSERT_TRUE(sendKeyToWindow(harness, *found, XK_Escape));
    EXPECT_TRUE(client->waitForKeyPress(XK_Escape, kWait)) << "no Escape key press arrived";
}

TEST_F(XWindowTest, ClickArrivesWhereThePointerWasMoved) {
    ASSERT_TRUE(clickAt(harness, 150, 120));
    const std::optional<PointerState> pointer = queryPointer(harness);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->x, 150);
    EXPECT_EQ(pointer->y, 120);
    EXPECT_FALSE(pointer->buttonDown(kLeftButton)) << "the button was left pressed";

    const std::optional<ClientWindow::Press> press = client->waitForButtonPress(kWait);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->button, kLeftButton);
    // The press is reported relative to the window: 150 - 100 = 50 across and 120 - 50 = 70 down.
    EXPECT_EQ(press->x, 50);
    EXPECT_EQ(press->y, 70);

    // Press and release are sent apart here so that the pressed state can be observed between
    // them; clickAt leaves only the released one.
    ASSERT_TRUE(setButton(harness, kLeftButton, true));
    EXPECT_TRUE(queryPointer(harness)->buttonDown(kLeftButton));
    ASSERT_TRUE(setButton(harness, kLeftButton, false));
    EXPECT_FALSE(queryPointer(harness)->buttonDown(kLeftButton));
}

TEST_F(XWindowTest, CloseRequestArrivesAsWmDeleteWindowAndLeavesTheWindow) {
    ASSERT_TRUE(requestWindowClose(harness, found->id));
    EXPECT_TRUE(client->waitForDeleteRequest(kWait)) << "no WM_DELETE_WINDOW message arrived";
    // This wait is meant to run out, hence the short time.
    EXPECT_FALSE(waitUntilWindowGone(harness, found->id, std::chrono::milliseconds(50)))
        << "a close request must leave the window to its program";
}

TEST_F(XWindowTest, WindowGoneIsSeenOnceItIsDestroyed) {
    client->destroy();
    EXPECT_TRUE(waitUntilWindowGone(harness, found->id, kWait));
    // Without a window manager the client's window was the root's one child, so the list is now
    // empty.
    EXPECT_TRUE(listTopLevelWindows(harness).empty());
    EXPECT_FALSE(requestWindowClose(harness, found->id)) << "a vanished window must be reported";
    EXPECT_TRUE(harness.isOpen()) << "a protocol error must not cost the connection";
}

}  // namespace
}  // namespace screen
