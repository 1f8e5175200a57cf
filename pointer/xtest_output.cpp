// The X server's core pointer, moved and clicked through the XTest extension.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>

#include "pointer_output.h"

namespace {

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
        if (!displayLost) XCloseDisplay(display_);
    }
    XTestOutput(const XTestOutput&) = delete;
    XTestOutput& operator=(const XTestOutput&) = delete;

    PointerExtent extent() const override { return extent_; }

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
