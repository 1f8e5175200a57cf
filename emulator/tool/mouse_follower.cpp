#include "mouse_follower.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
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

// A connection given up after it broke (see follow). Only ever written:
// volatile keeps the compiler from dropping the store.
Display* volatile abandonedConnection = nullptr;

// The connection's exit handler: marks it lost (the flag is the thread's own).
void markConnectionLost(Display*, void* lost) {
    static_cast<std::atomic<bool>*>(lost)->store(true);
}

// The follower thread: opens the display, tells `opened` whether that
// worked, then follows the pointer until `stop` or a lost connection.
void follow(boardemu::UsbTestbed& testbed, boardemu::DeviceId board, const std::string& displayName,
            const std::optional<AimFit>& screen, std::promise<bool>& opened,
            const std::stop_token& stop) {
    Display* display = XOpenDisplay(displayName.c_str());
    opened.set_value(display != nullptr);
    if (display == nullptr) return;
    std::atomic<bool> connectionLost{false};
    XSetIOErrorExitHandler(display, markConnectionLost, &connectionLost);

    // Only for the timed wait, which a stop request cuts short.
    std::mutex waitMutex;
    std::condition_variable_any wake;
    std::unique_lock<std::mutex> lock(waitMutex);

    FireButton fire;
    std::optional<boardemu::Record> written;
    while (!stop.stop_requested()) {
        const std::optional<Pointer> pointer = queryPointer(display);
        if (connectionLost) {
            std::fputs(
                "boardsim: --follow-mouse: lost the X display; the board keeps its last reading\n",
                stderr);
            // Left as it is: Xlib's close of a broken connection would wait
            // for ever on the lock of the call that broke. boardsim ends soon;
            // until then the connection stays reachable, so that a leak check
            // at exit does not report it as lost.
            abandonedConnection = display;
            return;
        }
        if (pointer) {
            boardemu::RecordFields fields = screen ? aimAtPixel(pointer->x, pointer->y, *screen)
                                                   : aimAtPixel(pointer->x, pointer->y);
            fields.firePressed = fire.update(pointer->leftButton, FireButton::Clock::now());
            fields.shotEnabled = fields.firePressed;
            const boardemu::Record record = boardemu::formatRecord(fields);
            if (record != written) {
                testbed.setRecord(board, record);
                written = record;
            }
        }
        wake.wait_for(lock, stop, kPollPeriod, [] { return false; });
    }
    XCloseDisplay(display);
}

}  // namespace

std::unique_ptr<MouseFollower> MouseFollower::start(boardemu::UsbTestbed& testbed,
                                                    boardemu::DeviceId board,
                                                    const std::string& displayName,
                                                    const std::optional<AimFit>& screen,
                                                    std::string& error) {
    if (displayName.empty()) {
        error = "--follow-mouse needs an X display, and DISPLAY is not set";
        return nullptr;
    }
    XSetIOErrorHandler(returnOnLostConnection);
    std::promise<bool> opened;
    std::future<bool> openedResult = opened.get_future();
    std::unique_ptr<MouseFollower> follower(new MouseFollower);
    // The promise moves to the thread, which sets it before anything else.
    follower->thread_ =
        std::jthread([&testbed, board, displayName, screen,
                      opened = std::move(opened)](const std::stop_token& stop) mutable {
            follow(testbed, board, displayName, screen, opened, stop);
        });
    if (!openedResult.get()) {
        error = "--follow-mouse: cannot open the X display " + displayName;
        return nullptr;
    }
    return follower;
}

MouseFollower::~MouseFollower() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace boardsim
