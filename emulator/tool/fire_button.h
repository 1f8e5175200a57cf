#pragma once

#include <chrono>

namespace boardsim {

// The mouse button as the board's fire button. The game's calibration looks
// at fire only about five times a second, so a quick click would often fall
// between two looks: a press is reported for at least kMinimumPress, however
// soon the button is let go; a longer press ends with the button. Presses
// made while one is still reported merge into it. Plain value; one thread.
class FireButton {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kMinimumPress{250};

    // The button is `down` at `now` (times never go back); answers whether
    // fire is pressed.
    bool update(bool down, Clock::time_point now);

private:
    bool pressed_ = false;
    Clock::time_point pressedAt_{};
};

}  // namespace boardsim
