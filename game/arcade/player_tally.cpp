/*
 * Adds up one player's shots; a miss counts as a shot and ends the streak, but its points and time
 * are ignored.
 */
#include "player_tally.h"

#include <algorithm>

void PlayerTally::shot(bool hit, std::int64_t points, double secondsToHit) {
    ++shots_;
    if (!hit) {
        streak_ = 0;
        return;
    }
    ++hits_;
    score_ += points;
    // The streak grows first, so this hit counts towards the best.
    bestStreak_ = std::max(bestStreak_, ++streak_);
    totalSecondsToHit_ += secondsToHit;
    best_ = best_ ? std::min(*best_, secondsToHit) : secondsToHit;
}

void PlayerTally::falseStart() {
    ++shots_;
    streak_ = 0;
}

std::optional<double> PlayerTally::meanSecondsToHit() const {
    if (hits_ == 0) return std::nullopt;
    return totalSecondsToHit_ / hits_;
}
