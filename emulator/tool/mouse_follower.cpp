#include "mouse_follower.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>

#include "fire_button.h"
#include "game_window.h"
#include "letterbox.h"
#include "pointer_aim.h"

namespace boardsim {
namespace {

constexpr std::chrono::microseconds kPollPeriod{1'000'000 / 120};

struct Pointer {
    int x = 0;
    int y = 0;
    bool leftButton = false;
    int screenWidth = 0;  // of the root window it is on
    int screenHeight = 0;
};

// The screen's size, asked each time: a mode switch or a resize changes it.
bool rootSize(Display* display, int& width, int& height) {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h, &border, &depth))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return width > 0 && height > 0;
}

// Presses of the left button between two looks at the pointer. A look sees
// only whether the button is down at that moment, so a click shorter than
// the time between two looks would be lost; XInput 2's raw button events
// reach the root window whoever else listens or grabs (from XInput 2.1 on:
// under 2.0 the implicit grab of a press on the game's window hides them),
// and are counted here. Without XInput 2.1 on the server, clicks are seen
// only by the looks.
class ButtonPresses {
public:
    explicit ButtonPresses(Display* display) : display_(display) {
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 2;
        if (!XQueryExtension(display, "XInputExtension", &opcode_, &event, &error) ||
            !extensionVersionKnown(display) || XIQueryVersion(display, &major, &minor) != Success ||
            (major == 2 && minor < 1))
            return;
        unsigned char bits[XIMaskLen(XI_RawButtonPress)] = {};
        XISetMask(bits, XI_RawButtonPress);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    }

    // Whether the left button went down since the last call.
    bool pressedSinceLastLook() {
        bool pressed = false;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            XGenericEventCookie& cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != opcode_ ||
                !XGetEventData(display_, &cookie))
                continue;
            if (cookie.evtype == XI_RawButtonPress &&
                static_cast<const XIRawEvent*>(cookie.data)->detail == Button1)
                pressed = true;
            XFreeEventData(display_, &cookie);
        }
        return pressed;
    }

private:
    // libXi fetches the extension's version once per connection, on the first
    // call that needs it, and XIQueryVersion dereferences a failed fetch: a
    // server that goes away at that moment crashed the program. This fetch
    // says so instead; once it has succeeded libXi keeps its answer.
    static bool extensionVersionKnown(Display* display) {
        XExtensionVersion* version = XGetExtensionVersion(display, "XInputExtension");
        if (version == nullptr || version == reinterpret_cast<XExtensionVersion*>(NoSuchExtension))
            return false;
        XFree(version);
        return true;
    }

    Display* display_;
    int opcode_ = -1;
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
    Pointer pointer{rootX, rootY, (mask & Button1Mask) != 0};
    if (!rootSize(display, pointer.screenWidth, pointer.screenHeight)) return std::nullopt;
    return pointer;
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
void follow(boardemu::UsbTestbed& testbed, boardemu::DeviceId board, const FireAnswers& answers,
            const std::string& displayName, const std::optional<AimFit>& screen,
            const std::atomic<pid_t>& command, std::promise<bool>& opened,
            const std::stop_token& stop) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        opened.set_value(false);
        return;
    }
    std::atomic<bool> connectionLost{false};
    XSetIOErrorExitHandler(display, markConnectionLost, &connectionLost);

    // Only for the timed wait, which a stop request cuts short.
    std::mutex waitMutex;
    std::condition_variable_any wake;
    std::unique_lock<std::mutex> lock(waitMutex);

    FireButton fire;
    ButtonPresses presses(display);
    GameWindow gameWindow(display);
    // Set up: the command may start now, with the pointer already followed.
    opened.set_value(true);
    std::optional<boardemu::Record> written;
    while (!stop.stop_requested()) {
        // The query first: the raw press of a button it finds down is then
        // among the events read after it, and is not counted again next time.
        const std::optional<Pointer> pointer = queryPointer(display);
        const bool clicked = presses.pressedSinceLastLook();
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
            // The game draws its picture into this letterbox of its window,
            // or of the screen while its window is not known.
            const std::optional<GameWindow::Place> window = gameWindow.placeFor(command.load());
            const GameWindow::Place place =
                window ? *window
                       : GameWindow::Place{0, 0, pointer->screenWidth, pointer->screenHeight};
            const Letterbox box =
                fitLetterbox(kGamePictureWidth, kGamePictureHeight, place.width, place.height);
            const PicturePoint at = pictureAt(box, pointer->x - place.left, pointer->y - place.top);
            boardemu::RecordFields fields =
                screen ? aimAtPixel(at.x, at.y, *screen) : aimAtPixel(at.x, at.y);
            // A click that began and ended since the last look counts as a
            // press now, which FireButton then holds.
            fields.firePressed =
                fire.update(pointer->leftButton, clicked, answers.pressed(), answers.released());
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

std::unique_ptr<MouseFollower> MouseFollower::start(
    boardemu::UsbTestbed& testbed, boardemu::DeviceId board, const FireAnswers& answers,
    const std::string& displayName, const std::optional<AimFit>& screen, std::string& error) {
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
        std::jthread([&testbed, board, &answers, displayName, screen, &command = follower->command_,
                      opened = std::move(opened)](const std::stop_token& stop) mutable {
            follow(testbed, board, answers, displayName, screen, command, opened, stop);
        });
    if (!openedResult.get()) {
        error = "--follow-mouse: cannot open the X display " + displayName;
        return nullptr;
    }
    return follower;
}

void MouseFollower::followWindowOf(pid_t command) { command_.store(command); }

MouseFollower::~MouseFollower() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace boardsim
