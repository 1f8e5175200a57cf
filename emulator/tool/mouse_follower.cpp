#include "mouse_follower.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>

#include <X11/Xlib.h>

#include "fire_button.h"
#include "pointer_aim.h"

namespace boardsim {
namespace {

constexpr std::chrono::microseconds kPollPeriod{1'000'000 / 120};

struct Pointer {
    int x = 0;
    int y = 0;
    bool leftButton = false;
};

// Nothing while the pointer is on another screen of the display.
std::optional<Pointer> queryPointer(Display* display) {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &mask))
        return std::nullopt;
    return Pointer{rootX, rootY, (mask & Button1Mask) != 0};
}

// Xlib calls this first when a connection breaks; returning hands over to
// the connection's exit handler instead of exit().
int returnOnLostConnection(Display*) { return 0; }

}  // namespace

std::unique_ptr<MouseFollower> MouseFollower::start(boardemu::UsbTestbed& testbed, boardemu::DeviceId board,
                                                    const std::string& displayName, std::string& error) {
    if (displayName.empty()) {
        error = "--follow-mouse needs an X display, and DISPLAY is not set";
        return nullptr;
    }
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        error = "--follow-mouse: cannot open the X display " + displayName;
        return nullptr;
    }
    XSetIOErrorHandler(returnOnLostConnection);
    return std::unique_ptr<MouseFollower>(new MouseFollower(testbed, board, display));
}

namespace {
// A connection given up after it broke (see the destructor). Only ever
// written: volatile keeps the compiler from dropping the store.
Display* volatile abandonedConnection = nullptr;
}  // namespace

MouseFollower::MouseFollower(boardemu::UsbTestbed& testbed, boardemu::DeviceId board, Display* display)
    : testbed_(testbed), board_(board), display_(display) {
    XSetIOErrorExitHandler(display_, &MouseFollower::onConnectionLost, this);
    thread_ = std::jthread([this](std::stop_token stop) { follow(stop); });
}

MouseFollower::~MouseFollower() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
    // A broken connection is left as it is: Xlib's close would wait for ever
    // on the lock of the call that broke. boardsim ends soon after; until
    // then the connection stays reachable here, so that a leak check at exit
    // does not count it as lost.
    if (connectionLost_)
        abandonedConnection = display_;
    else
        XCloseDisplay(display_);
}

void MouseFollower::onConnectionLost(Display*, void* self) {
    static_cast<MouseFollower*>(self)->connectionLost_ = true;
}

void MouseFollower::follow(const std::stop_token& stop) {
    // Only for the timed wait, which a stop request cuts short.
    std::mutex waitMutex;
    std::condition_variable_any wake;
    std::unique_lock<std::mutex> lock(waitMutex);

    FireButton fire;
    std::optional<boardemu::Record> written;
    while (!stop.stop_requested()) {
        const std::optional<Pointer> pointer = queryPointer(display_);
        if (connectionLost_) {
            std::fputs("boardsim: --follow-mouse: lost the X display; the board keeps its last reading\n",
                       stderr);
            return;
        }
        if (pointer) {
            boardemu::RecordFields fields = aimAtPixel(pointer->x, pointer->y);
            fields.firePressed = fire.update(pointer->leftButton, FireButton::Clock::now());
            fields.shotEnabled = fields.firePressed;
            const boardemu::Record record = boardemu::formatRecord(fields);
            if (record != written) {
                testbed_.setRecord(board_, record);
                written = record;
            }
        }
        wake.wait_for(lock, stop, kPollPeriod, [] { return false; });
    }
}

}  // namespace boardsim
