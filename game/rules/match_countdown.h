#pragma once

// When the match's last seconds sound: a tick as the time left reaches each
// of 5, 4, 3, 2 and 1 seconds, and the end as it reaches 0. Each cue sounds
// once per match; a frame that comes late after a long block sounds only the
// latest cue due, not a burst of the ones it skipped. Pure; one per game.
class MatchCountdown {
public:
    enum class Cue { None, Tick, End };

    static constexpr int kTickedSeconds = 5;

    // The cue of a play frame of the match that ends at `matchEndTime`, with
    // `remaining` seconds left. A new end time starts a new countdown.
    Cue cueAt(double matchEndTime, double remaining);

private:
    double matchEndTime_ = -1.0;
    int nextSecond_ = kTickedSeconds;  // the next second to tick; 0: the end is next; -1: done
};
