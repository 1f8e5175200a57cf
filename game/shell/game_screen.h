#pragma once

#include <allegro5/allegro.h>

#include <optional>

#include "allegro_owners.h"
#include "display_choice.h"
#include "letterbox.h"

// Where the player wants the game shown. The default is the first
// monitor's full screen, with the system's own vertical sync.
struct ScreenChoice {
    std::optional<WindowSize> window;  // a resizable window of this size
    int monitor = 0;                   // 1 the first; 0 the default
    std::optional<bool> vsync;         // wait for the refresh, or not
};

// The game's full-screen display. Normally the screen is switched to a
// 1280 x 720 mode. A screen that has no such mode gets a full-screen window
// at the desktop's size instead, with the 1280 x 720 picture scaled to fit,
// centred, and black bars on the sides left over; scenes, the aim and the
// hit test stay in 1280 x 720 coordinates either way. Main thread only.
class GameScreen {
public:
    GameScreen() = default;
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    // Opens the display, after al_init. The scaled window prints one line
    // that says so. When neither opens: false, after "Cannot create
    // display.\n" and a line that says what the game needs.
    bool open(const ScreenChoice& choice = {});

    // In a window: takes a resize that the window manager made, so that the
    // back buffer follows the window and the letterbox with it.
    void acknowledgeResize();

    // Null until open() succeeded.
    ALLEGRO_DISPLAY* display() const { return handle.get(); }

    // Before a frame is cleared: in the scaled window, blackens the whole
    // screen and leaves the back buffer clipped to the picture's place with
    // the transformation onto it, so that the frame's clear and drawing
    // land there. Nothing to do on the 1280 x 720 mode.
    void beginFrame();

private:
    DisplayOwner handle;
    bool scaled = false;
    bool resizable = false;
};
