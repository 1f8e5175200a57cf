#include "match_countdown.h"

MatchCountdown::Cue MatchCountdown::cueAt(double matchEndTime, double remaining) {
    if (matchEndTime != matchEndTime_) {
        matchEndTime_ = matchEndTime;
        nextSecond_ = kTickedSeconds;
    }
    if (nextSecond_ < 0 || remaining > nextSecond_) return Cue::None;
    if (remaining <= 0.0) {
        nextSecond_ = -1;
        return Cue::End;
    }
    // The whole second reached now; later ones are still to come.
    int reached = nextSecond_;
    while (reached > 1 && remaining <= reached - 1) --reached;
    nextSecond_ = reached - 1;
    return Cue::Tick;
}
