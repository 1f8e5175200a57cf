#include "fire_button.h"

namespace boardsim {

bool FireButton::update(bool down, Clock::time_point now) {
    if (down && !pressed_) {
        pressed_ = true;
        pressedAt_ = now;
    } else if (!down && pressed_ && now - pressedAt_ >= kMinimumPress) {
        pressed_ = false;
    }
    return pressed_;
}

}  // namespace boardsim
