#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "arcade_mode.h"
#include "arcade_shot.h"
#include "player_tally.h"

// The figures of the timed modes (see the README's table).
inline constexpr double kArcadeMatchSeconds = 60.0;
// MOVING: pixels per second, at the start, added per hit, and the most.
inline constexpr double kMovingStartSpeed = 120.0;
inline constexpr double kMovingSpeedRise = 20.0;
inline constexpr double kMovingTopSpeed = 400.0;
// PRECISION: the target's radius, its rings (outer radius and points, the
// centre first) and how long a target waits for its hit.
inline constexpr double kPrecisionRadius = 48.0;
struct Ring {
    double outerRadius;
    int points;
};
inline constexpr std::array<Ring, 5> kPrecisionRings{
    {{10, 10}, {20, 7}, {30, 5}, {40, 3}, {48, 1}}};
inline constexpr double kPrecisionTargetSeconds = 3.0;

// The ring a shot `offset` pixels from the centre lands in: its index (0 the
// centre) and points; none outside the target.
struct RingHit {
    int ring = 0;
    int points = 0;
};
std::optional<RingHit> ringAt(double offsetX, double offsetY);

// Where a new target goes: its centre, and for MOVING the direction it
// moves in (radians). Drawn by the caller, so that the rules stay pure.
struct TargetPlacement {
    Point centre;
    double direction = 0;
};
using PlaceTarget = std::function<TargetPlacement()>;

// A target moving at `speed` that bounces off the window's edges, its
// picture (of `radius`) always wholly inside.
class MovingTarget {
public:
    MovingTarget(TargetPlacement placement, double speed, double radius);
    void advance(double seconds);
    Point centre() const { return centre_; }
    double speed() const { return speed_; }

private:
    Point centre_;
    double velocityX_ = 0;
    double velocityY_ = 0;
    double speed_ = 0;
    double radius_ = 0;
};

// One 60-second match of CLASSIC, MOVING or PRECISION for one or two
// players on one shared target: of the shots of one frame the first hit
// takes it, and the new one stands from the next frame on (a later shot in
// that frame finds it gone). Times are the game clock's seconds.
class TimedMatch {
public:
    TimedMatch(ArcadeMode mode, int players, double now, PlaceTarget place,
               double seconds = kArcadeMatchSeconds);

    // Once per frame, before its shots: the time, the target's movement, a
    // precision target's time-out, a new target after a hit.
    void advance(double now);
    // A press of fire by `seat` landing at `at` (the crosshair's centre of
    // the raw reading). CLASSIC and MOVING judge it as the classic match
    // does (isHit on the sprites' corners), PRECISION by its rings.
    const ArcadeShot& fire(int seat, double now, Point at);

    bool over(double now) const { return now >= endTime_; }
    double secondsLeft(double now) const { return endTime_ - now; }
    ArcadeMode mode() const { return mode_; }
    Point targetCentre() const { return target_; }
    // The target's radius as drawn: 64 (the game's target), precision 48.
    double targetRadius() const;
    // True from a hit until the next advance: the target is not drawn.
    bool targetTaken() const { return taken_; }
    double targetSpeed() const;
    const PlayerTally& tally(int seat) const { return tallies_.at(static_cast<std::size_t>(seat)); }
    const std::vector<ArcadeShot>& shots() const { return shots_; }

private:
    void placeTarget(double now, double speed);

    ArcadeMode mode_;
    int players_;
    double startTime_;
    double endTime_;
    PlaceTarget place_;
    Point target_;
    double appearedAt_;
    double lastAdvance_;
    bool taken_ = false;
    std::optional<MovingTarget> moving_;
    double nextSpeed_ = kMovingStartSpeed;
    std::array<PlayerTally, 2> tallies_;
    std::vector<ArcadeShot> shots_;
};
