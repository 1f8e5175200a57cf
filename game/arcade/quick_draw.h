#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "arcade_shot.h"
#include "player_tally.h"

// QUICK DRAW's figures (see the README's table).
inline constexpr int kQuickDrawRounds = 10;
inline constexpr double kQuickDrawLeastPause = 1.0;      // seconds before the target, at least
inline constexpr double kQuickDrawMostPause = 4.0;       // and at most
inline constexpr double kQuickDrawTargetSeconds = 3.0;   // a target waits this long for its hit
inline constexpr double kQuickDrawOutcomeSeconds = 1.5;  // the round's outcome stays up
inline constexpr double kQuickDrawTargetRadius = 64.0;   // the game's target

// A round's points for a hit `reaction` seconds after the target appeared:
// 2000 less the milliseconds, at least 100.
std::int64_t quickDrawPoints(double reaction);

// One round as the caller drew it: the pause before the target and its place.
struct QuickDrawRound {
    double pause = kQuickDrawLeastPause;
    Point centre;
};

enum class QuickDrawPhase {
    Waiting,   // the pause: no target yet; fire now is a false start
    Showing,   // the target stands
    Outcome,   // the round is decided and its outcome shown
    Finished,  // all rounds played
};

// Ten rounds for one or two players. In each, after its pause, a target
// appears; the first to hit it takes the round, scored by the reaction time
// from the frame in which the target first stood to the press. Fire before
// the target is a false start: that player's round is lost (the other may
// still take it). A round ends with its hit, when every player has made a
// false start, or when the target has waited kQuickDrawTargetSeconds.
class QuickDraw {
public:
    QuickDraw(int players, double now, const std::array<QuickDrawRound, kQuickDrawRounds>& rounds);

    // Once per frame, before its shots.
    void advance(double now);
    // A press of fire; none when it does not count (the round decided, or
    // this player already out of it).
    std::optional<ArcadeShot> fire(int seat, double now, Point at);

    QuickDrawPhase phase() const { return phase_; }
    int round() const { return round_; }  // 0-based, the one being played or shown
    Point targetCentre() const { return rounds_[static_cast<std::size_t>(round_)].centre; }
    // The round's outcome (with Outcome): who took it (-1: nobody), in how
    // long, and who made a false start.
    int winner() const { return winner_; }
    double reaction() const { return reaction_; }
    bool falseStarted(int seat) const { return falseStart_.at(static_cast<std::size_t>(seat)); }
    const PlayerTally& tally(int seat) const { return tallies_.at(static_cast<std::size_t>(seat)); }
    const std::vector<ArcadeShot>& shots() const { return shots_; }

private:
    void startRound(double now);
    void endRound(double now);

    int players_;
    double startTime_;
    std::array<QuickDrawRound, kQuickDrawRounds> rounds_;
    QuickDrawPhase phase_ = QuickDrawPhase::Waiting;
    int round_ = 0;
    double appearAt_ = 0;    // Waiting: when the target is due
    double appearedAt_ = 0;  // Showing: the frame it first stood in
    double outcomeAt_ = 0;
    int winner_ = -1;
    double reaction_ = 0;
    std::array<bool, 2> falseStart_{};
    std::array<PlayerTally, 2> tallies_;
    std::vector<ArcadeShot> shots_;
};
