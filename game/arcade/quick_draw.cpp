/*
 * Plays a fixed number of reaction rounds as a small state machine: Waiting, Showing, Outcome,
 * then the next Waiting or Finished. The clock drives it through advance, while fire can end a
 * round early; both close it through endRound. In a frame advance must come before fire, since a
 * press is judged by the phase advance left behind.
 */
#include "quick_draw.h"

#include <algorithm>
#include <cmath>

// A hit after 0.35 s gives 2000 - 350 = 1650; from 1.9 s on the floor of 100 holds.
std::int64_t quickDrawPoints(double reaction) {
    return std::max<std::int64_t>(100, 2000 - std::llround(reaction * 1000.0));
}

QuickDraw::QuickDraw(int players, double now,
                     const std::array<QuickDrawRound, kQuickDrawRounds>& rounds)
    : players_(std::clamp(players, 1, 2)), startTime_(now), rounds_(rounds) {
    // The caller's rounds are clamped in the stored copy, so the target's whole circle lies inside
    // the window.
    for (QuickDrawRound& round : rounds_) {
        round.pause = std::clamp(round.pause, kQuickDrawLeastPause, kQuickDrawMostPause);
        round.centre = {std::clamp(round.centre.x, kQuickDrawTargetRadius,
                                   kWindowWidth - kQuickDrawTargetRadius),
                        std::clamp(round.centre.y, kQuickDrawTargetRadius,
                                   kWindowHeight - kQuickDrawTargetRadius)};
    }
    startRound(now);
}

void QuickDraw::startRound(double now) {
    phase_ = QuickDrawPhase::Waiting;
    appearAt_ = now + rounds_[static_cast<std::size_t>(round_)].pause;
    winner_ = -1;
    reaction_ = 0;
    falseStart_ = {};
}

// Set winner_ before calling this: every playing seat but the winner is charged a lost target, and
// with -1 that is all of them.
void QuickDraw::endRound(double now) {
    phase_ = QuickDrawPhase::Outcome;
    outcomeAt_ = now;
    for (int seat = 0; seat < players_; ++seat)
        if (seat != winner_) tallies_[static_cast<std::size_t>(seat)].targetLost();
}

void QuickDraw::advance(double now) {
    switch (phase_) {
        case QuickDrawPhase::Waiting:
            if (now >= appearAt_) {
                phase_ = QuickDrawPhase::Showing;
                // Reaction counts from this frame, not from appearAt_: a target due at 2.000 but
                // first seen at 2.012 costs the player nothing.
                appearedAt_ = now;
            }
            break;
        case QuickDrawPhase::Showing:
            if (now - appearedAt_ >= kQuickDrawTargetSeconds) endRound(now);
            break;
        case QuickDrawPhase::Outcome:
            if (now - outcomeAt_ >= kQuickDrawOutcomeSeconds) {
                // round_ stops at the last round, so targetCentre() keeps a valid index after
                // Finished.
                if (round_ + 1 >= kQuickDrawRounds) {
                    phase_ = QuickDrawPhase::Finished;
                } else {
                    ++round_;
                    startRound(now);
                }
            }
            break;
        case QuickDrawPhase::Finished: break;
    }
}

std::optional<ArcadeShot> QuickDraw::fire(int seat, double now, Point at) {
    ArcadeShot shot;
    shot.seat = std::clamp(seat, 0, players_ - 1);
    shot.seconds = now - startTime_;
    shot.at = at;
    PlayerTally& tally = tallies_[static_cast<std::size_t>(shot.seat)];
    const bool out = falseStart_[static_cast<std::size_t>(shot.seat)];
    if (phase_ == QuickDrawPhase::Waiting && !out) {
        falseStart_[static_cast<std::size_t>(shot.seat)] = true;
        tally.falseStart();
        // Only the first players_ flags count; the unused second one stays false and would keep a
        // one-player round open.
        const bool everyoneOut = std::all_of(falseStart_.begin(), falseStart_.begin() + players_,
                                             [](bool f) { return f; });
        if (everyoneOut) endRound(now);
    } else if (phase_ == QuickDrawPhase::Showing && !out) {
        shot.target = targetCentre();
        shot.hit = distanceBetween(at, targetCentre()) <= kQuickDrawTargetRadius;
        const double reaction = now - appearedAt_;
        if (shot.hit) shot.reaction = reaction;
        // A miss leaves the phase at Showing, so the same player may fire again until the hit or
        // the time-out.
        tally.shot(shot.hit, quickDrawPoints(reaction), reaction);
        if (shot.hit) {
            winner_ = shot.seat;
            reaction_ = reaction;
            endRound(now);
        }
    } else {
        return std::nullopt;
    }
    shots_.push_back(shot);
    return shot;
}
