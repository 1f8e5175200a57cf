/*
 * Runs a timed match on one shared target, with the mode deciding how the target moves, expires
 * and is judged. fire marks a hit target as taken, and the next advance replaces it, so later
 * shots in the same frame find nothing to hit. That needs advance once per frame before the shots.
 * The match does not stop itself: the caller asks over().
 */
#include "timed_match.h"

#include <algorithm>
#include <cmath>

#include "hit_test.h"

namespace {

// One axis of a bouncing move: the place folded back into [low, high] and
// the velocity turned at each edge met.
double bounce(double place, double low, double high, double& velocity) {
    // With no room between the edges the place is pinned to low and the velocity is kept.
    if (high <= low) return low;
    // With low at 64, a place of 60 folds to 68 and the velocity turns. A very long step may cross
    // many edges, so the loop is capped at 64 and the clamp below settles the rest.
    for (int edges = 0; edges < 64 && (place < low || place > high); ++edges) {
        place = place < low ? 2 * low - place : 2 * high - place;
        velocity = -velocity;
    }
    return std::clamp(place, low, high);
}

Point keptInside(Point centre, double radius) {
    return {std::clamp(centre.x, radius, kWindowWidth - radius),
            std::clamp(centre.y, radius, kWindowHeight - radius)};
}

std::int32_t corner(double centre, double half) {
    return static_cast<std::int32_t>(std::lround(centre - half));
}

}  // namespace

std::optional<RingHit> ringAt(double offsetX, double offsetY) {
    const double distance = std::hypot(offsetX, offsetY);
    // Rings run from the centre outwards and the first that fits wins: a distance of 10 is still
    // ring 0, while 25 lands in ring 2 for 5 points.
    for (std::size_t ring = 0; ring < kPrecisionRings.size(); ++ring) {
        if (distance <= kPrecisionRings[ring].outerRadius)
            return RingHit{static_cast<int>(ring), kPrecisionRings[ring].points};
    }
    return std::nullopt;
}

MovingTarget::MovingTarget(TargetPlacement placement, double speed, double radius)
    : centre_(keptInside(placement.centre, radius)),
      velocityX_(speed * std::cos(placement.direction)),
      velocityY_(speed * std::sin(placement.direction)),
      speed_(speed),
      radius_(radius) {}

// bounce only turns signs, so the speed stays what the constructor split into x and y.
void MovingTarget::advance(double seconds) {
    if (seconds <= 0) return;
    centre_.x =
        bounce(centre_.x + velocityX_ * seconds, radius_, kWindowWidth - radius_, velocityX_);
    centre_.y =
        bounce(centre_.y + velocityY_ * seconds, radius_, kWindowHeight - radius_, velocityY_);
}

TimedMatch::TimedMatch(ArcadeMode mode, int players, double now, PlaceTarget place, double seconds)
    : mode_(mode),
      players_(std::clamp(players, 1, 2)),
      startTime_(now),
      endTime_(now + seconds),
      place_(std::move(place)),
      appearedAt_(now),
      lastAdvance_(now) {
    // Runs in the body because placeTarget uses mode_ and place_, which must be set first.
    placeTarget(now, kMovingStartSpeed);
}

double TimedMatch::targetRadius() const {
    return mode_ == ArcadeMode::Precision ? kPrecisionRadius : kTargetSize / 2.0;
}

double TimedMatch::targetSpeed() const { return moving_ ? moving_->speed() : 0.0; }

void TimedMatch::placeTarget(double now, double speed) {
    const TargetPlacement placement = place_();
    target_ = keptInside(placement.centre, targetRadius());
    if (mode_ == ArcadeMode::Moving) {
        moving_.emplace(TargetPlacement{target_, placement.direction}, speed, targetRadius());
        target_ = moving_->centre();
    }
    appearedAt_ = now;
    taken_ = false;
}

void TimedMatch::advance(double now) {
    if (taken_) {
        placeTarget(now, nextSpeed_);
        // The new target has not moved yet; without this update the next frame would move it by
        // the previous frame's time as well.
        lastAdvance_ = now;
        return;
    }
    if (moving_) {
        moving_->advance(now - lastAdvance_);
        target_ = moving_->centre();
    }
    lastAdvance_ = now;
    if (mode_ == ArcadeMode::Precision && now - appearedAt_ >= kPrecisionTargetSeconds) {
        // The target is shared, so its time-out is charged to every playing seat.
        for (int seat = 0; seat < players_; ++seat)
            tallies_[static_cast<std::size_t>(seat)].targetLost();
        placeTarget(now, 0);
    }
}

const ArcadeShot& TimedMatch::fire(int seat, double now, Point at) {
    ArcadeShot shot;
    shot.seat = std::clamp(seat, 0, players_ - 1);
    shot.seconds = now - startTime_;
    shot.at = at;
    std::int64_t points = 0;
    // A shot at a taken target has no target, no hit and no points, but still goes to the tally
    // and the shot list.
    if (!taken_) {
        shot.target = target_;
        if (mode_ == ArcadeMode::Precision) {
            if (const std::optional<RingHit> ring = ringAt(at.x - target_.x, at.y - target_.y)) {
                shot.hit = true;
                shot.ring = ring->ring;
                points = ring->points;
            }
        } else {
            shot.hit =
                isHit(corner(at.x, kCrosshairSize / 2.0), corner(at.y, kCrosshairSize / 2.0),
                      corner(target_.x, kTargetSize / 2.0), corner(target_.y, kTargetSize / 2.0));
            points = 1;
        }
    }
    tallies_[static_cast<std::size_t>(shot.seat)].shot(shot.hit, points, now - appearedAt_);
    if (shot.hit) {
        taken_ = true;
        // Speeds rise 120, 140, 160 and reach the cap of 400 after 14 hits. Other modes compute a
        // value too, but build no moving target from it.
        nextSpeed_ = std::min(kMovingTopSpeed, targetSpeed() + kMovingSpeedRise);
    }
    shots_.push_back(shot);
    // The reference points into shots_, so it holds only until the next fire, whose push_back may
    // move the elements.
    return shots_.back();
}
