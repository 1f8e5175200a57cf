#include "support/x_connection.h"

#include <map>
#include <mutex>
#include <type_traits>

#include <X11/Xlib.h>

namespace screen {

static_assert(std::is_same_v<WindowId, Window>);
static_assert(std::is_same_v<KeySymbol, KeySym>);
static_assert(kNoXError == Success);

namespace {

// Protocol errors by connection. Xlib calls the error handler on the thread
// that made the failing call; the mutex covers several connections used on
// several threads.
std::mutex errorsMutex;
std::map<Display*, int> lastErrors;

int recordProtocolError(Display* display, XErrorEvent* event) {
    const std::lock_guard<std::mutex> lock(errorsMutex);
    lastErrors[display] = event->error_code;
    return 0;
}

// Called first when a connection breaks; returning hands over to the
// connection's exit handler (onConnectionLost) instead of exit().
int ignoreLostConnection(Display*) { return 0; }

void installHandlersOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        XSetErrorHandler(recordProtocolError);
        XSetIOErrorHandler(ignoreLostConnection);
    });
}

}  // namespace

XConnection::XConnection(const std::string& displayName) {
    installHandlersOnce();
    display_ = XOpenDisplay(displayName.c_str());
    if (display_ != nullptr) {
        XSetIOErrorExitHandler(display_, &XConnection::onConnectionLost, this);
    }
}

XConnection::~XConnection() {
    if (display_ == nullptr) {
        return;
    }
    XCloseDisplay(display_);
    const std::lock_guard<std::mutex> lock(errorsMutex);
    lastErrors.erase(display_);
}

void XConnection::onConnectionLost(Display*, void* self) {
    static_cast<XConnection*>(self)->lost_ = true;
}

WindowId XConnection::root() const {
    return display_ != nullptr ? DefaultRootWindow(display_) : None;
}

int XConnection::screenWidth() const {
    return display_ != nullptr ? DisplayWidth(display_, DefaultScreen(display_)) : 0;
}

int XConnection::screenHeight() const {
    return display_ != nullptr ? DisplayHeight(display_, DefaultScreen(display_)) : 0;
}

int XConnection::syncAndTakeError() {
    if (!isOpen()) {
        return BadImplementation;
    }
    XSync(display_, False);
    if (lost_) {
        return BadImplementation;
    }
    const std::lock_guard<std::mutex> lock(errorsMutex);
    const auto found = lastErrors.find(display_);
    if (found == lastErrors.end()) {
        return Success;
    }
    const int code = found->second;
    lastErrors.erase(found);
    return code;
}

}  // namespace screen
