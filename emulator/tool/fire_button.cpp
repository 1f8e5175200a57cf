#include "fire_button.h"

#include "boardemu/record.h"

namespace boardsim {

void FireAnswers::count(const boardemu::Event& event) {
    if (event.kind != boardemu::EventKind::Answer || event.device != board_.load() ||
        event.status != 0 || event.data.size() != boardemu::kRecordLength)
        return;
    (event.data.back() == 'T' ? pressed_ : released_).fetch_add(1);
}

bool FireButton::update(bool down, bool clicked, std::uint64_t answeredPressed,
                        std::uint64_t answeredReleased) {
    if (pressed_) {
        if (clicked) waiting_ = true;  // a second click before this one ended
        if (!down && answeredPressed > reportedAt_) {
            pressed_ = false;
            reportedAt_ = answeredReleased;
        }
    } else {
        if (down || clicked) waiting_ = true;
        if (waiting_ && (!everReported_ || answeredReleased > reportedAt_)) {
            pressed_ = true;
            waiting_ = false;
            everReported_ = true;
            reportedAt_ = answeredPressed;
        }
    }
    return pressed_;
}

}  // namespace boardsim
