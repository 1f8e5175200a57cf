/*
 * Turns mouse clicks into a fire state that lasts until the program has received it. `FireAnswers`
 * counts the answers carrying each state, and `FireButton::update` compares those totals with the
 * total noted at its last change.
 */
#include "fire_button.h"

#include "boardemu/record.h"

namespace boardsim {

void FireAnswers::count(const boardemu::Event& event) {
    if (event.kind != boardemu::EventKind::Answer || event.device != board_.load() ||
        event.status != 0 || event.data.size() != boardemu::kRecordLength)
        return;
    (event.data.back() == 'T' ? pressed_ : released_).fetch_add(1);
}

namespace {

void addWaitingClick(int& waiting) {
    if (waiting < FireButton::kMostWaitingClicks) ++waiting;
}

}  // namespace

bool FireButton::update(bool down, bool clicked, std::uint64_t answeredPressed,
                        std::uint64_t answeredReleased) {
    if (pressed_) {
        if (clicked) addWaitingClick(waiting_);  // another click before this one ended
        // If 4 pressed answers had gone out when the press began, it ends only once the total is 5
        // or more and the button is up.
        if (!down && answeredPressed > reportedAt_) {
            pressed_ = false;
            reportedAt_ = answeredReleased;
        }
    } else {
        // Held down since a press already reported is no new click.
        if (clicked || (down && waiting_ == 0)) addWaitingClick(waiting_);
        if (waiting_ > 0 && (!everReported_ || answeredReleased > reportedAt_)) {
            pressed_ = true;
            --waiting_;
            everReported_ = true;
            reportedAt_ = answeredPressed;
        }
    }
    return pressed_;
}

}  // namespace boardsim
