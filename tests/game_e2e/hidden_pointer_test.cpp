// The desktop's pointer is hidden over the game's window: the crosshair is
// the mark. XFixes says which cursor the X server shows where the pointer is.
#include <thread>

#include "game_test.h"
#include "player.h"
#include "support/x_input.h"

// After the others: Xlib's macros (None, Bool) clash with their names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

// Whether the cursor the server shows now has a visible pixel.
std::optional<bool> cursorVisible(screen::XConnection& x) {
    Display* display = x.display();
    int event = 0;
    int error = 0;
    if (!XFixesQueryExtension(display, &event, &error)) return std::nullopt;
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) return std::nullopt;
    bool visible = false;
    for (int i = 0; i < image->width * image->height; ++i)
        visible = visible || (image->pixels[i] >> 24) != 0;  // ARGB: its alpha
    XFree(image);
    return visible;
}

using HiddenPointerTest = GameTest;

TEST_F(HiddenPointerTest, OverTheGamesWindowTheDesktopsPointerIsHidden) {
    GameRun& run = startGame();
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen)) << run.output();
    ASSERT_TRUE(screen::movePointer(run.x(), 640, 360));
    // The server's own cursor is visible here before the game hides it.
    std::optional<bool> visible;
    for (int tries = 0; tries < 50; ++tries) {
        visible = cursorVisible(run.x());
        if (visible && !*visible) break;
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(visible) << "no XFixes cursor image";
    EXPECT_FALSE(*visible) << "the desktop's pointer shows over the game";

    ASSERT_TRUE(run.pressEscape());
    ASSERT_TRUE(run.waitForExit(5s));
    // The game's window gone, the server's own cursor is back.
    const std::optional<bool> after = cursorVisible(run.x());
    ASSERT_TRUE(after);
    EXPECT_TRUE(*after);
}

}  // namespace
