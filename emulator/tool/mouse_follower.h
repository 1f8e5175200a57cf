#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "aim_fit.h"
#include "boardemu/usb_testbed.h"
#include "fire_button.h"

namespace boardsim {

// --follow-mouse, the software board: the board follows the mouse pointer on
// an X display. Its own thread looks at the pointer 120 times a second (a
// timed wait in between, no busy loop) and, whenever what the board is to
// say changes, sets the board's record: the angles of aimAtPixel for the
// pointer's place on the game's picture, which fills the screen through
// fitLetterbox (for the player's `screen` when given), and both flags set
// while fire - the left button, see FireButton - is pressed. A click between
// two looks counts as a press at the next look, and each press and release
// lasts until an answer has carried it. A record set by the control channel lasts
// until the pointer or the button next changes.
//
// Owns its thread, and the thread owns the X connection: every Xlib call is
// made on it. The destructor stops and joins the thread, which closes the
// connection (unless it broke); destroy the follower before the testbed. If
// the X server goes away the thread says so on stderr and stops; the board
// keeps its last record and boardsim goes on.
class MouseFollower {
public:
    // Starts following the pointer of `displayName` (e.g. ":0"), on behalf of
    // the owning thread of `testbed`. Returns once the display is open, or
    // answers nothing, with `error` set, when it cannot be opened.
    // `answers` counts the board's answers for FireButton; it outlives the
    // follower.
    static std::unique_ptr<MouseFollower> start(
        boardemu::UsbTestbed& testbed, boardemu::DeviceId board, const FireAnswers& answers,
        const std::string& displayName, const std::optional<AimFit>& screen, std::string& error);
    ~MouseFollower();

    // From now on the pointer is read through the letterbox of `command`'s
    // window wherever it is on the screen (see GameWindow), not the screen's.
    void followWindowOf(pid_t command);

    MouseFollower(const MouseFollower&) = delete;
    MouseFollower& operator=(const MouseFollower&) = delete;

private:
    MouseFollower() = default;

    std::atomic<pid_t> command_{0};  // before the thread, which reads it
    std::jthread thread_;
};

}  // namespace boardsim
