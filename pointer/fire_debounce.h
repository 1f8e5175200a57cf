#pragma once

// Fire as the player pressed it, from a contact that may bounce: a change
// counts at once, and for kSettleSeconds after it the contact's flips are
// bounce and change nothing; then whatever it shows counts again. So a
// press is one press, however the contact chatters, without a delay.
// boardcheck calls flag changes under 30 ms a bounce. Pure; one thread.
class FireDebounce {
public:
    static constexpr double kSettleSeconds = 0.030;

    // The fire seen at `seconds` (a monotonic clock); answers fire as it counts.
    bool settle(bool fire, double seconds);

    // Forgets the last change (after a pause, the board back), keeping the level.
    void reset() { changedAt_ = kNever; }

private:
    static constexpr double kNever = -1e300;
    bool level_ = false;
    double changedAt_ = kNever;
};
