// The X server's core pointer, moved and clicked through the XTest extension.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fd_owner.h"
#include "pointer_output.h"

namespace {

constexpr std::chrono::milliseconds kCloseWait{500};

// Xlib ends the process from a lost connection unless the exit handler
// returns; this one marks the display as gone instead.
std::atomic<bool> displayLost{false};

extern "C" int ignoreIoError(Display*) { return 0; }
extern "C" void markDisplayLost(Display*, void*) { displayLost = true; }
// An X error (a request the server refused) is not the display's end.
extern "C" int ignoreError(Display*, XErrorEvent*) { return 0; }

class XTestOutput final : public PointerOutput {
public:
    explicit XTestOutput(Display* display) : display_(display) {
        const int screen = DefaultScreen(display_);
        extent_ = PointerExtent{DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
        XSetIOErrorExitHandler(display_, markDisplayLost, nullptr);
    }
    ~XTestOutput() override {
        if (displayLost) return;
        // The close waits for the server's answer, which one that reads
        // nothing never gives: past kCloseWait the socket is shut (through a
        // copy, which the close cannot have handed on), and that ends it.
        const FdOwner socket(fcntl(ConnectionNumber(display_), F_DUPFD_CLOEXEC, 0));
        std::mutex mutex;
        std::condition_variable done;
        bool closed = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!done.wait_for(lock, kCloseWait, [&] { return closed; }) && socket)
                shutdown(socket.get(), SHUT_RDWR);
        });
        XCloseDisplay(display_);
        {
            const std::lock_guard lock(mutex);
            closed = true;
        }
        done.notify_one();
        watchdog.join();
    }
    XTestOutput(const XTestOutput&) = delete;
    XTestOutput& operator=(const XTestOutput&) = delete;

    PointerExtent extent() const override { return extent_; }
    bool inScreenPixels() const override { return true; }
    std::string describe() const override {
        return std::string("XTest on ") + DisplayString(display_);
    }

    bool moveTo(int x, int y) override {
        if (!alive()) return false;
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        return alive();
    }

    bool setButton(PointerButton button, bool down) override {
        if (!alive()) return false;
        XTestFakeButtonEvent(display_, button == PointerButton::Left ? Button1 : Button3,
                             down ? True : False, CurrentTime);
        return alive();
    }

    bool endRecord() override {
        if (!alive()) return false;
        XFlush(display_);
        return alive();
    }

    const std::string& lastError() const override { return error_; }

    int fd() const override { return ConnectionNumber(display_); }

    // A record is a few dozen bytes: it fits wherever the socket says it
    // is writable. An error or a hang-up lets the write find the end.
    bool canTakeRecord() override {
        pollfd out{ConnectionNumber(display_), POLLOUT, 0};
        return displayLost || (poll(&out, 1, 0) == 1 && out.revents != 0);
    }

    // Nothing is asked for but errors and the events every client gets;
    // reading them is how the connection's end is seen.
    bool takeWhatCame() override {
        if (!alive()) return false;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
        return alive();
    }

private:
    bool alive() {
        if (displayLost) error_ = "lost the X display";
        return !displayLost;
    }

    Display* display_;
    PointerExtent extent_;
    std::string error_;
};

}  // namespace

std::unique_ptr<PointerOutput> openXTestOutput(std::string& why) {
    const char* name = XDisplayName(nullptr);
    if (name == nullptr || *name == '\0') {
        why = "xtest: DISPLAY is not set";
        return nullptr;
    }
    XSetIOErrorHandler(ignoreIoError);
    XSetErrorHandler(ignoreError);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        why = std::string("xtest: cannot open the X display ") + name;
        return nullptr;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        why = std::string("xtest: the X display ") + name + " has no XTEST extension";
        return nullptr;
    }
    return std::make_unique<XTestOutput>(display);
}

std::optional<PointerExtent> desktopPixels(std::string& why) {
    const char* name = XDisplayName(nullptr);
    if (name == nullptr || *name == '\0') {
        why = "DISPLAY is not set";
        return std::nullopt;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        why = std::string("cannot open the X display ") + name;
        return std::nullopt;
    }
    const int screen = DefaultScreen(display);
    const PointerExtent pixels{DisplayWidth(display, screen), DisplayHeight(display, screen)};
    XCloseDisplay(display);
    return pixels;
}
