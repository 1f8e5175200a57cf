/*
 * Drives the pointer, buttons and keyboard through XTEST, asks windows to close and reads the
 * pointer back. The XTEST functions first check the connection and the extension, queue their fake
 * events, then let settled() wait for the server and collect any protocol error. clickAt and
 * sendKeyToWindow are chains of these calls, so every step is finished before the next begins.
 */
#include "support/x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// PointerState::buttonDown shifts by 7 + button without including Xlib; this ties that arithmetic
// to Xlib's masks, e.g. button 1 is 1 << 8 = 256.
static_assert(Button1Mask == 1u << (7 + Button1));

namespace screen {

namespace {

bool hasXTest(XConnection& connection) {
    if (!connection.isOpen()) {
        return false;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(connection.display(), &eventBase, &errorBase, &major, &minor) != 0;
}

// An error still uncollected from an earlier request on the connection also makes this false.
bool settled(XConnection& connection) { return connection.syncAndTakeError() == Success; }

}  // namespace

bool movePointer(XConnection& connection, int x, int y) {
    if (!hasXTest(connection)) {
        return false;
    }
    XTestFakeMotionEvent(connection.display(), DefaultScreen(connection.display()), x, y,
                         CurrentTime);
    return settled(connection);
}

bool setButton(XConnection& connection, unsigned int button, bool pressed) {
    if (!hasXTest(connection)) {
        return false;
    }
    XTestFakeButtonEvent(connection.display(), button, pressed ? True : False, CurrentTime);
    return settled(connection);
}

// A failed step ends the chain, so no button is pressed unless the pointer move succeeded.
bool clickAt(XConnection& connection, int x, int y, unsigned int button) {
    return movePointer(connection, x, y) && setButton(connection, button, true) &&
           setButton(connection, button, false);
}

bool pressKey(XConnection& connection, KeySymbol keysym) {
    if (!hasXTest(connection)) {
        return false;
    }
    // XTEST takes physical key codes, not symbols. Code 0 means the current keyboard mapping has
    // no key for this symbol.
    const KeyCode code = XKeysymToKeycode(connection.display(), keysym);
    if (code == 0) {
        return false;
    }
    XTestFakeKeyEvent(connection.display(), code, True, CurrentTime);
    XTestFakeKeyEvent(connection.display(), code, False, CurrentTime);
    return settled(connection);
}

bool sendKeyToWindow(XConnection& connection, const WindowInfo& window, KeySymbol keysym) {
    const Box& g = window.geometry;
    // Halves are whole numbers: left 100 and width 641 give x = 420.
    return movePointer(connection, g.left + g.width / 2, g.top + g.height / 2) &&
           pressKey(connection, keysym);
}

bool requestWindowClose(XConnection& connection, WindowId window) {
    if (!connection.isOpen()) {
        return false;
    }
    Display* display = connection.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 selects the data.l array, whose items are C longs in Xlib even where a long has 64
    // bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events it selected. A zero result means only that the event could not be encoded; a
    // vanished window shows up as a protocol error in settled().
    if (XSendEvent(display, window, False, NoEventMask, &event) == 0) {
        return false;
    }
    return settled(connection);
}

std::optional<PointerState> queryPointer(XConnection& connection) {
    if (!connection.isOpen()) {
        return std::nullopt;
    }
    Window root = None;
    Window child = None;
    int windowX = 0;
    int windowY = 0;
    PointerState state;
    // Gives zero when the pointer is on another screen than this root. The child window and
    // window-relative position are required by the call but not passed on.
    if (XQueryPointer(connection.display(), connection.root(), &root, &child, &state.x, &state.y,
                      &windowX, &windowY, &state.buttonMask) == 0) {
        return std::nullopt;
    }
    return state;
}

}  // namespace screen
