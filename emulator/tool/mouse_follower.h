#pragma once

#include <atomic>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "boardemu/usb_testbed.h"

struct _XDisplay;  // Xlib's Display; <X11/Xlib.h> stays out of headers

namespace boardsim {

// --follow-mouse, the software board: the board follows the mouse pointer on
// an X display. Its own thread looks at the pointer 120 times a second (a
// timed wait in between, no busy loop) and, whenever what the board is to
// say changes, sets the board's record: the angles of aimAtPixel for the
// pointer's position on the screen, and both flags set while fire - the left
// button, see FireButton - is pressed. A record set by the control channel
// lasts until the pointer or the button next changes.
//
// Owns its X connection and its thread. The destructor stops and joins the
// thread, then closes the connection (unless it broke); destroy it before the
// testbed. If the X
// server goes away the thread says so on stderr and stops; the board keeps
// its last record and boardsim goes on.
class MouseFollower {
public:
    // Opens `displayName` (e.g. ":0") and starts following, on behalf of the
    // owning thread of `testbed`. Nothing, with `error` set, when the display
    // cannot be opened.
    static std::unique_ptr<MouseFollower> start(boardemu::UsbTestbed& testbed, boardemu::DeviceId board,
                                                const std::string& displayName, std::string& error);
    ~MouseFollower();

    MouseFollower(const MouseFollower&) = delete;
    MouseFollower& operator=(const MouseFollower&) = delete;

private:
    MouseFollower(boardemu::UsbTestbed& testbed, boardemu::DeviceId board, _XDisplay* display);
    void follow(const std::stop_token& stop);  // the follower thread
    static void onConnectionLost(_XDisplay* display, void* self);

    boardemu::UsbTestbed& testbed_;
    const boardemu::DeviceId board_;
    _XDisplay* const display_;           // owned; used by the follower thread only
    std::atomic<bool> connectionLost_{false};
    std::jthread thread_;                // last: starts once the rest exists
};

}  // namespace boardsim
