#include "pointer_state_machine.h"

#include <cstdlib>

PointerStateMachine::PointerStateMachine(PointerExtent extent) : extent_(extent) {}

bool PointerStateMachine::onOutput(const PointerPoint& point) const {
    return point.x >= 0 && point.x < extent_.width && point.y >= 0 && point.y < extent_.height;
}

// The middle half of the output on both axes: near enough to tell a meant
// recentre from a stray press, wide enough for the drift a recentre mends.
bool PointerStateMachine::nearMiddle(const PointerPoint& point) const {
    return std::abs(2 * point.x - extent_.width) <= extent_.width / 2 &&
           std::abs(2 * point.y - extent_.height) <= extent_.height / 2;
}

PointerStep PointerStateMachine::next(const AimedAt& aim, bool shotsEnabled, bool fire) {
    PointerStep step;
    const bool pressed = fire && !fireWasDown_;
    fireWasDown_ = fire;
    if (held_ && (!fire || !shotsEnabled)) {
        step.releases.push_back(*held_);
        held_.reset();
    }

    std::optional<PointerPoint> place;
    if (pressed && shotsEnabled) {
        // A shot goes where the raw reading points, not the smoothed one.
        if (onOutput(aim.raw)) {
            place = aim.raw;
            step.press = PointerButton::Left;
        } else {
            step.press = PointerButton::Right;
        }
        held_ = step.press;
    } else if (onOutput(aim.shown)) {
        place = aim.shown;
    }
    if (place && place != position_) {
        step.move = place;
        position_ = place;
    }
    step.recentre = pressed && !shotsEnabled && nearMiddle(aim.raw);
    return step;
}

PointerStep PointerStateMachine::releaseAll() {
    PointerStep step;
    if (held_) step.releases.push_back(*held_);
    held_.reset();
    fireWasDown_ = true;
    return step;
}
