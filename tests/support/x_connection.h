#pragma once

#include <string>

// Xlib's Display, declared without <X11/Xlib.h>: that header's macros (None,
// Bool, True, Success...) break GoogleTest, so the harness keeps it out of
// its headers. Files that call Xlib themselves include it.
struct _XDisplay;

namespace screen {

using XDisplay = _XDisplay;       // Xlib's Display
using WindowId = unsigned long;   // Xlib's Window (an XID)
using KeySymbol = unsigned long;  // Xlib's KeySym; values from <X11/keysym.h>, e.g. XK_Escape

constexpr int kNoXError = 0;  // Xlib's Success

// The harness's own Xlib connection to a display, for screenshots, window
// queries and synthetic input. Owns the Display: closed on destruction.
// Not thread-safe: use it from one thread (the test's).
//
// A dying X server must never end or hang the test. On first use the class
// installs process-wide Xlib handlers that return instead of calling exit():
// a lost connection marks this object lost(), and from then on every Xlib
// call on it fails quietly (null or zero answers); a protocol error (such as
// a window that has vanished) is recorded per connection and handed out by
// syncAndTakeError(). Other code in the process that installs its own
// handlers replaces these.
class XConnection {
public:
    // Opens `displayName` (e.g. ":3"); isOpen() tells whether that worked.
    explicit XConnection(const std::string& displayName);
    ~XConnection();

    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Open and not lost.
    bool isOpen() const { return display_ != nullptr && !lost_; }
    bool lost() const { return lost_; }

    // Null when the connection never opened. Valid until destruction, even
    // after a loss (calls on it then do nothing).
    XDisplay* display() const { return display_; }
    WindowId root() const;
    int screenWidth() const;
    int screenHeight() const;

    // Waits until the server has handled every request sent so far; answers
    // the code of the last protocol error since the previous call
    // (kNoXError if none) and forgets it. Answers BadImplementation (17) if
    // the connection is lost.
    int syncAndTakeError();

private:
    static void onConnectionLost(XDisplay* display, void* self);

    XDisplay* display_ = nullptr;
    bool lost_ = false;
};

}  // namespace screen
