#pragma once

#include <optional>

#include "support/x_connection.h"
#include "support/x_windows.h"

namespace screen {

constexpr unsigned int kLeftButton = 1;  // Xlib's Button1

// Synthetic input through the XTEST extension, as if from a real keyboard
// and mouse, and the close request a window manager would send. Each call
// waits until the server has handled its requests, runs on the connection's
// thread and answers false when the connection is down, XTEST is missing or
// the server reported an error.
//
// With no window manager the keyboard focus follows the pointer: a key
// reaches the window under the pointer, so sendKeyToWindow moves the pointer
// onto the window first. A program sees no key sent before it has opened
// its window.

bool movePointer(XConnection& connection, int x, int y);

// Presses (`pressed` true) or releases a mouse button where the pointer is.
bool setButton(XConnection& connection, unsigned int button, bool pressed);

// Moves the pointer to (x, y), then presses and releases `button` there.
bool clickAt(XConnection& connection, int x, int y, unsigned int button = kLeftButton);

// Presses and releases the key that produces `keysym` (e.g. XK_Escape).
bool pressKey(XConnection& connection, KeySymbol keysym);

// Moves the pointer to the middle of `window`, then presses the key.
bool sendKeyToWindow(XConnection& connection, const WindowInfo& window, KeySymbol keysym);

// Sends `window` a WM_PROTOCOLS / WM_DELETE_WINDOW client message, the way a
// window manager asks a program to close its window (Allegro reports it as
// a display-close event). Destroying the window instead would kill the
// program with BadDrawable.
bool requestWindowClose(XConnection& connection, WindowId window);

struct PointerState {
    int x = 0;
    int y = 0;
    unsigned int buttonMask = 0;  // Xlib's Button1Mask etc.

    // Whether mouse button `button` (1 = left) is held down.
    bool buttonDown(unsigned int button) const { return (buttonMask & (1u << (7 + button))) != 0; }
};

// Where the pointer is on the screen and which buttons are down.
std::optional<PointerState> queryPointer(XConnection& connection);

}  // namespace screen
