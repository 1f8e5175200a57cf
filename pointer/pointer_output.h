#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class PointerButton { Left, Right };

// The area a pointer position lies in: x in [0, width), y in [0, height),
// in the output's own units (screen pixels for XTest; the absolute axes'
// range for uinput, fixed at 0..65535 on both axes, resolution set).
struct PointerExtent {
    int width = 0;
    int height = 0;
};

// What moves the desktop's pointer. Calls come from one thread (the program's
// main loop). Each call returns false, with `lastError()` naming why, when the
// output has gone (the display closed, the device removed). A record's calls
// never wait for the peer when canTakeRecord() said yes.
class PointerOutput {
public:
    virtual ~PointerOutput() = default;
    virtual PointerExtent extent() const = 0;
    virtual bool moveTo(int x, int y) = 0;  // absolute, inside extent()
    virtual bool setButton(PointerButton button, bool down) = 0;
    virtual bool endRecord() = 0;  // one record's changes are complete (SYN_REPORT / XFlush)
    virtual const std::string& lastError() const = 0;

    // The descriptor the output's peer talks on, to poll; -1 for none. When
    // it is readable or hung up, takeWhatCame() reads it.
    virtual int fd() const { return -1; }
    // Whether a record goes out now without waiting: a peer that reads
    // nothing (a stopped X server) fills the connection, and the next write
    // would block until it reads again.
    virtual bool canTakeRecord() { return true; }
    // Takes what the peer sent; false when that is the connection's end.
    virtual bool takeWhatCame() { return true; }
    // Whether extent() is the screen's pixels (XTest) or units of its own (uinput).
    virtual bool inScreenPixels() const { return false; }
    // What moves the pointer, for the start line: "XTest on :1".
    virtual std::string describe() const { return "the pointer"; }
};

// What the uinput backend makes of the board. udev tags the mouse
// ID_INPUT_MOUSE and the joystick ID_INPUT_JOYSTICK (it takes a device with
// one joystick button alone for a keyboard, hence two).
enum class PointerDevice {
    Mouse,     // an absolute mouse: BTN_LEFT on the screen, BTN_RIGHT off it
    Joystick,  // ABS_X, ABS_Y: BTN_TRIGGER on the screen, BTN_THUMB off it
};

// Identifies the board a uinput device stands for, so that two boards are told apart:
// the device's name is "Kestova Board light gun (PORT)" and its phys "kestova-board/PORT",
// PORT being the board's bus-and-port-path key as the saved fits use it (e.g. "1-2.3").
struct PointerIdentity {
    std::string port;
    PointerDevice device = PointerDevice::Mouse;
};

// Each answers nothing and sets `why` (one line, no trailing newline) when it cannot open.
std::unique_ptr<PointerOutput> openXTestOutput(std::string& why);  // pointer/xtest_output.cpp
// The X screen's size in pixels, where a display is set (for a uinput
// device's area, which spans that screen); nothing, with `why`, without.
std::optional<PointerExtent> desktopPixels(std::string& why);  // pointer/xtest_output.cpp

std::unique_ptr<PointerOutput> openUinputOutput(const PointerIdentity& identity,
                                                std::string& why);  // pointer/uinput_output.cpp
