// CLASSIC, MOVING and PRECISION: the hit rules, the moving target's speed
// and bounces, the rings and the precision target's time-out, the shared
// target of two players, the match's end.
#include <deque>

#include <gtest/gtest.h>

#include "hit_test.h"
#include "timed_match.h"

namespace {

// Targets from a list, then at the middle.
struct Placements {
    // The returned function keeps a pointer to this object and empties its queue, so the
    // Placements must outlive the match that uses it. The tests declare it before the match for
    // that reason.
    PlaceTarget source() {
        return [this] {
            if (queue.empty()) return TargetPlacement{{640, 360}, 0};
            const TargetPlacement next = queue.front();
            queue.pop_front();
            return next;
        };
    }
    std::deque<TargetPlacement> queue;
};

TEST(TimedMatch, ClassicJudgesAShotAsTheClassicMatchDoes) {
    // The target centred at (500, 300): corner (436, 236).
    for (const Point shot : {Point{500, 300}, Point{468, 268}, Point{404, 268}, Point{532, 268},
                             Point{533, 268}, Point{500, 400}, Point{-1e6, 5}}) {
        // A new match for each shot, so that a hit cannot move the target for the next one.
        Placements places;
        places.queue = {{{500, 300}, 0}};
        TimedMatch match(ArcadeMode::Classic, 1, 10.0, places.source());
        // isHit takes top-left corners in whole pixels: the shot is cut to an int and moved by 48,
        // half the crosshair's side, as 500 - 64 gives the target's 436.
        const bool expected =
            isHit(static_cast<int>(shot.x) - 48, static_cast<int>(shot.y) - 48, 436, 236);
        EXPECT_EQ(match.fire(0, 11.0, shot).hit, expected) << shot.x << "," << shot.y;
    }
}

TEST(TimedMatch, TheFirstHitOfAFrameTakesTheSharedTarget) {
    Placements places;
    places.queue = {{{500, 300}, 0}, {{900, 500}, 0}};
    TimedMatch match(ArcadeMode::Classic, 2, 0.0, places.source());
    match.advance(0.5);
    EXPECT_FALSE(match.fire(1, 0.5, {100, 100}).hit);
    EXPECT_TRUE(match.fire(0, 0.5, {468, 268}).hit);
    EXPECT_TRUE(match.targetTaken());
    // A hit leaves no target until the next advance. A shot in between is a miss with no target
    // recorded, yet it still counts as a shot.
    const ArcadeShot late = match.fire(1, 0.5, {468, 268});  // finds it gone
    EXPECT_FALSE(late.hit);
    EXPECT_FALSE(late.target.has_value());
    // Advancing brings the second placement, and its time to hit runs from here: 1.0 - 0.52 gives
    // the 0.48 expected below.
    match.advance(0.52);
    EXPECT_FALSE(match.targetTaken());
    EXPECT_DOUBLE_EQ(match.targetCentre().x, 900);
    EXPECT_TRUE(match.fire(1, 1.0, {868, 468}).hit);
    EXPECT_EQ(match.tally(0).hits(), 1);
    EXPECT_EQ(match.tally(1).hits(), 1);
    // The early miss, the late shot and the hit.
    EXPECT_EQ(match.tally(1).shots(), 3);
    EXPECT_DOUBLE_EQ(*match.tally(1).meanSecondsToHit(), 0.48);
    EXPECT_EQ(match.shots().size(), 4u);
}

TEST(TimedMatch, LastsSixtySeconds) {
    Placements places;
    TimedMatch match(ArcadeMode::Precision, 1, 100.0, places.source());
    EXPECT_DOUBLE_EQ(match.secondsLeft(100.0), 60.0);
    // The match began at 100, so it ends at exactly 160, the limit itself included.
    EXPECT_FALSE(match.over(159.99));
    EXPECT_TRUE(match.over(160.0));
}

TEST(TimedMatch, AMovingTargetMovesBouncesAndSpeedsUpPerHitToACap) {
    Placements places;
    // Towards the right edge, a little down.
    places.queue = {{{1100, 360}, 0.1}};
    TimedMatch match(ArcadeMode::Moving, 1, 0.0, places.source());
    EXPECT_DOUBLE_EQ(match.targetSpeed(), kMovingStartSpeed);
    match.advance(0.1);
    const Point before = match.targetCentre();
    EXPECT_GT(before.x, 1100);
    match.advance(1.0);  // 108 pixels on: off the edge, so folded back
    const Point after = match.targetCentre();
    EXPECT_LE(after.x, kWindowWidth - 64);
    // The side edge turns only the horizontal movement round; the target keeps drifting down.
    EXPECT_GT(after.y, before.y);
    match.advance(1.5);
    EXPECT_LT(match.targetCentre().x, after.x);  // now going left
    // Follows the expected speed with the same rise and cap, so the check holds whichever hit
    // reaches the top speed.
    double speed = kMovingStartSpeed;
    for (int hit = 1; hit <= 20; ++hit) {
        const Point centre = match.targetCentre();
        // Aims 32 left of and above the centre, the same offset that hits in the shared target
        // test, where (468, 268) takes the target at (500, 300).
        ASSERT_TRUE(match.fire(0, 2.0 + hit, {centre.x - 32, centre.y - 32}).hit) << hit;
        // Replaces the target just hit; without this the next shot would find none. The queue is
        // empty by now, so each new one starts in the middle.
        match.advance(2.0 + hit);
        speed = std::min(kMovingTopSpeed, speed + kMovingSpeedRise);
        EXPECT_DOUBLE_EQ(match.targetSpeed(), speed) << hit;
    }
    EXPECT_DOUBLE_EQ(match.targetSpeed(), kMovingTopSpeed);
    // However long a frame, the target stays wholly inside the window.
    for (double t = 23.0; t < 60.0; t += 0.37) {
        match.advance(t);
        const Point c = match.targetCentre();
        EXPECT_GE(c.x, 64);
        EXPECT_LE(c.x, kWindowWidth - 64);
        EXPECT_GE(c.y, 64);
        EXPECT_LE(c.y, kWindowHeight - 64);
    }
}

TEST(TimedMatch, PrecisionScoresByRingMostAtTheCentre) {
    const struct {
        double offset;  // from the centre, along a diagonal
        bool hit;
        int ring;
        int points;
    } cases[] = {
        {0, true, 0, 10}, {10, true, 0, 10},   {10.1, true, 1, 7},  {25, true, 2, 5},
        {35, true, 3, 3}, {47.99, true, 4, 1}, {48.1, false, 0, 0}, {200, false, 0, 0},
    };
    for (const auto& c : cases) {
        Placements places;
        places.queue = {{{600, 400}, 0}};
        TimedMatch match(ArcadeMode::Precision, 1, 0.0, places.source());
        // Splits the distance evenly over both axes, so the shot lies exactly that far from the
        // centre: 25 gives about 17.68 right and 17.68 up.
        const double along = c.offset / std::sqrt(2.0);
        const ArcadeShot shot = match.fire(0, 1.0, {600 + along, 400 - along});
        EXPECT_EQ(shot.hit, c.hit) << c.offset;
        // One shot per match, so the score is that shot's points alone.
        EXPECT_EQ(match.tally(0).score(), c.points) << c.offset;
        // The table's ring for a miss is only a filler and is not compared.
        if (c.hit) {
            EXPECT_EQ(shot.ring, c.ring) << c.offset;
        }
    }
}

TEST(TimedMatch, APrecisionTargetNotHitInTimeLeavesAndEndsTheStreak) {
    Placements places;
    places.queue = {{{300, 300}, 0}, {{700, 500}, 0}, {{900, 200}, 0}};
    TimedMatch match(ArcadeMode::Precision, 1, 0.0, places.source());
    ASSERT_TRUE(match.fire(0, 0.5, {300, 300}).hit);
    // The target was hit at 0.5, but its successor's time starts with this advance, so the
    // time-out below is counted from 0.6.
    match.advance(0.6);  // the next target, from 0.6 on
    EXPECT_DOUBLE_EQ(match.targetCentre().x, 700);
    match.advance(0.6 + kPrecisionTargetSeconds - 0.01);
    EXPECT_DOUBLE_EQ(match.targetCentre().x, 700);
    // The limit is inclusive: at the full time the target is replaced, while 0.01 seconds earlier
    // it was still there.
    match.advance(0.6 + kPrecisionTargetSeconds);
    EXPECT_DOUBLE_EQ(match.targetCentre().x, 900);
    ASSERT_TRUE(match.fire(0, 4.0, {900, 200}).hit);
    // Two hits without a break would make a streak of 2.
    EXPECT_EQ(match.tally(0).bestStreak(), 1);  // the time-out came between
    // The time-out ends the streak but is not counted as a shot.
    EXPECT_EQ(match.tally(0).shots(), 2);
}

}  // namespace
