#pragma once

#include <cstdint>
#include <optional>

// One player's figures in a match: the score, shots, hits, the streak of
// hits without a miss between them, and the time from a target's appearance
// to its hit.
class PlayerTally {
public:
    // A shot; `secondsToHit` with a hit: since the target it hit appeared.
    void shot(bool hit, std::int64_t points, double secondsToHit);
    // A target gone without a hit (precision's time-out, a quick-draw round
    // lost): the streak ends.
    void targetLost() { streak_ = 0; }
    // A quick draw's false start: a shot that breaks the streak.
    void falseStart();

    std::int64_t score() const { return score_; }
    int shots() const { return shots_; }
    int hits() const { return hits_; }
    int bestStreak() const { return bestStreak_; }
    // Per cent of the shots that hit; 0 without shots.
    double accuracy() const { return shots_ > 0 ? 100.0 * hits_ / shots_ : 0.0; }
    // Mean and least time to a hit; none without hits.
    std::optional<double> meanSecondsToHit() const;
    std::optional<double> bestSecondsToHit() const { return best_; }

private:
    std::int64_t score_ = 0;
    int shots_ = 0;
    int hits_ = 0;
    int streak_ = 0;
    int bestStreak_ = 0;
    double totalSecondsToHit_ = 0;
    std::optional<double> best_;
};
