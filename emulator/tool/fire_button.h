#pragma once

#include <atomic>
#include <cstdint>

#include "boardemu/event_log.h"

namespace boardsim {

// What the board's answers have carried of the fire flag so far: counted as
// each answer is handed back to the program (on umockdev's worker thread),
// read by the follower's thread.
class FireAnswers {
public:
    explicit FireAnswers(boardemu::DeviceId board = boardemu::kNoDevice) : board_(board) {}
    void setBoard(boardemu::DeviceId board) { board_.store(board); }

    // Counts `event` when it is a whole record handed back by the board.
    void count(const boardemu::Event& event);

    std::uint64_t pressed() const { return pressed_.load(); }
    std::uint64_t released() const { return released_.load(); }

private:
    std::atomic<boardemu::DeviceId> board_;
    std::atomic<std::uint64_t> pressed_{0};
    std::atomic<std::uint64_t> released_{0};
};

// The mouse button as the board's fire button. A click, however quick, is
// reported as pressed until at least one answer has carried it to the
// program, and then as released until one has carried the release: a
// program sees every click once, at whatever pace it reads (the game's
// calibration looks five times a second, a match 60 times). A longer press
// ends with the button; clicks while the last one is still on its way come
// after it, each in turn, up to kMostWaitingClicks (a second of clicks at
// ten a second): more are dropped, so that a program that reads nothing for
// a while is not handed a long-gone burst. Plain value; one thread.
class FireButton {
public:
    static constexpr int kMostWaitingClicks = 10;

    // At one look at the pointer: the button is `down` now, `clicked` went
    // down since the last look, and so many answers so far carried fire
    // pressed and released. Answers whether fire is pressed.
    bool update(bool down, bool clicked, std::uint64_t answeredPressed,
                std::uint64_t answeredReleased);

private:
    bool pressed_ = false;
    int waiting_ = 0;               // clicks to report, each once the last release has gone out
    std::uint64_t reportedAt_ = 0;  // the answers of the reported state before it was reported
    bool everReported_ = false;     // nothing to carry before the first press
};

}  // namespace boardsim
