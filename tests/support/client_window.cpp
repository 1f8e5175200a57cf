/*
 * Opens an X11 window on its own connection and waits for input to reach it. The constructor
 * creates and maps the window; each wait method hands waitForEvent() a test for one kind of event.
 * All of them draw on the same queue and an event that fails the test is lost, so waits must
 * follow the order of the input.
 */
#include "support/client_window.h"

#include <poll.h>

#include <functional>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screen {

namespace {

// The first event that satisfies `accept` within `timeout`.
std::optional<XEvent> waitForEvent(XConnection& connection,
                                   const std::function<bool(const XEvent&)>& accept,
                                   std::chrono::milliseconds timeout) {
    Display* display = connection.display();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Events may already sit in Xlib's queue, where poll() on the socket would not see them,
        // so the queue is emptied first. XPending also flushes requests not yet sent.
        while (connection.isOpen() && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (accept(event)) {
                return event;
            }
        }
        // poll() can wake for an unwanted event, so the time left is worked out anew each round.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !connection.isOpen()) {
            return std::nullopt;
        }
        pollfd socket{ConnectionNumber(display), POLLIN, 0};
        ::poll(&socket, 1, static_cast<int>(left.count()));
    }
}

}  // namespace

ClientWindow::ClientWindow(const std::string& display, const std::string& name, const Box& geometry,
                           unsigned long pixel)
    : connection_(display) {
    if (!connection_.isOpen()) {
        return;
    }
    Display* d = connection_.display();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = pixel;
    attributes.event_mask = KeyPressMask | ButtonPressMask | StructureNotifyMask;
    window_ = XCreateWindow(d, connection_.root(), geometry.left, geometry.top,
                            static_cast<unsigned>(geometry.width),
                            static_cast<unsigned>(geometry.height), 0, CopyFromParent, InputOutput,
                            nullptr, CWBackPixel | CWEventMask, &attributes);
    XStoreName(d, window_, name.c_str());
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    deleteWindowAtom_ = deleteWindow;
    // Makes a window manager ask with a ClientMessage instead of closing the connection by force.
    XSetWMProtocols(d, window_, &deleteWindow, 1);
    XMapWindow(d, window_);
    // Waits until the server has handled the requests, so the window exists for other connections
    // when the constructor returns.
    XSync(d, False);
}

void ClientWindow::destroy() {
    XDestroyWindow(connection_.display(), window_);
    XSync(connection_.display(), False);
}

bool ClientWindow::waitForKeyPress(KeySymbol key, std::chrono::milliseconds timeout) {
    return waitForEvent(
               connection_,
               [key](const XEvent& e) {
                   // XLookupKeysym takes a non-const pointer, hence the copy. Index 0 is the
                   // unshifted symbol, so `key` must be the lower-case letter even with Shift
                   // held.
                   XKeyEvent copy = e.xkey;
                   return e.type == KeyPress && XLookupKeysym(&copy, 0) == key;
               },
               timeout)
        .has_value();
}

std::optional<ClientWindow::Press> ClientWindow::waitForButtonPress(
    std::chrono::milliseconds timeout) {
    const std::optional<XEvent> event = waitForEvent(
        connection_, [](const XEvent& e) { return e.type == ButtonPress; }, timeout);
    if (!event) {
        return std::nullopt;
    }
    return Press{event->xbutton.button, event->xbutton.x, event->xbutton.y};
}

bool ClientWindow::waitForDeleteRequest(std::chrono::milliseconds timeout) {
    // A delete request carries this atom in its first data word.
    const unsigned long expected = deleteWindowAtom_;
    return waitForEvent(
               connection_,
               [expected](const XEvent& e) {
                   return e.type == ClientMessage &&
                          static_cast<unsigned long>(e.xclient.data.l[0]) == expected;
               },
               timeout)
        .has_value();
}

}  // namespace screen
