// QUICK DRAW: the pause, the reaction time from the target's first frame,
// false starts, the time-out, the ten rounds, two players.
#include <gtest/gtest.h>

#include "quick_draw.h"

namespace {

// The same pause for each round and known places, 80 apart from x 200 at height 300, let the tests
// work out by hand when a target shows and where a shot hits.
std::array<QuickDrawRound, kQuickDrawRounds> rounds(double pause = 2.0) {
    std::array<QuickDrawRound, kQuickDrawRounds> made;
    for (int round = 0; round < kQuickDrawRounds; ++round)
        made[static_cast<std::size_t>(round)] = {pause, {200.0 + 80 * round, 300}};
    return made;
}

// A point is lost per millisecond from 2000, rounded to the nearest: 0.4504 s gives 1549.6, so
// 1550. The floor of 100 is reached at 1.9 s and holds for slower hits.
TEST(QuickDraw, PointsFallWithTheReactionTime) {
    const struct {
        double reaction;
        std::int64_t points;
    } cases[] = {{0.0, 2000}, {0.2, 1800}, {0.4504, 1550}, {1.0, 1000}, {1.9, 100}, {5.0, 100}};
    for (const auto& c : cases) EXPECT_EQ(quickDrawPoints(c.reaction), c.points) << c.reaction;
}

// The pause ends at 10.0 + 2.5 = 12.5, but the target first shows in the frame at 12.51. A hit at
// 12.96 therefore took 0.45 s, not 0.46, and scores 2000 - 450 = 1550.
TEST(QuickDraw, TheReactionTimeRunsFromTheFrameTheTargetFirstStood) {
    QuickDraw draw(1, 10.0, rounds(2.5));
    draw.advance(12.49);
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Waiting);
    draw.advance(12.51);  // the first frame at or after the pause's end
    ASSERT_EQ(draw.phase(), QuickDrawPhase::Showing);
    EXPECT_FALSE(draw.fire(0, 12.70, {600, 600})->hit);  // beside it: the round goes on
    const std::optional<ArcadeShot> shot = draw.fire(0, 12.96, {200, 330});
    ASSERT_TRUE(shot && shot->hit);
    EXPECT_NEAR(*shot->reaction, 0.45, 1e-9);
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Outcome);
    EXPECT_EQ(draw.winner(), 0);
    EXPECT_EQ(draw.tally(0).score(), 1550);
    // An empty result means the shot was not taken at all, unlike a miss, which returns a shot
    // with hit false and counts in the tally.
    EXPECT_FALSE(draw.fire(0, 13.0, {200, 300}).has_value());  // decided: not counted
    EXPECT_EQ(draw.tally(0).shots(), 2);
}

TEST(QuickDraw, AFalseStartCostsTheRound) {
    QuickDraw draw(1, 0.0, rounds());
    draw.advance(1.0);
    // The shot lies exactly where the target will stand, yet the pause runs until 2.0, so it is a
    // false start and not a hit.
    const std::optional<ArcadeShot> shot = draw.fire(0, 1.0, {200, 300});
    ASSERT_TRUE(shot);
    EXPECT_FALSE(shot->hit);
    EXPECT_FALSE(shot->target.has_value());
    // With one player nobody is left to shoot, so the round ends without waiting for the pause to
    // run out.
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Outcome);
    EXPECT_TRUE(draw.falseStarted(0));
    EXPECT_EQ(draw.winner(), -1);
    draw.advance(1.0 + kQuickDrawOutcomeSeconds);
    EXPECT_EQ(draw.round(), 1);
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Waiting);
    EXPECT_FALSE(draw.falseStarted(0));
    EXPECT_EQ(draw.tally(0).score(), 0);
    EXPECT_EQ(draw.tally(0).shots(), 1);
}

TEST(QuickDraw, WithTwoPlayersTheFirstToHitTakesTheRoundAndAFalseStarterIsOut) {
    QuickDraw draw(2, 0.0, rounds());
    draw.fire(1, 1.0, {0, 0});  // player 2 jumps the gun
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Waiting);
    draw.advance(2.0);
    ASSERT_EQ(draw.phase(), QuickDrawPhase::Showing);
    // Aimed at the target's centre, this would hit if player 2 were still in the round.
    EXPECT_FALSE(draw.fire(1, 2.1, {200, 300}).has_value());  // out of this round
    ASSERT_TRUE(draw.fire(0, 2.3, {210, 310})->hit);
    EXPECT_EQ(draw.winner(), 0);
    // Both out: the round ends at once.
    draw.advance(2.3 + kQuickDrawOutcomeSeconds);
    // The second round's pause ends 2.0 after it began, later than 4.1, so both shots are false
    // starts wherever they land.
    draw.fire(0, 4.0, {0, 0});
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Waiting);
    draw.fire(1, 4.1, {0, 0});
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Outcome);
    EXPECT_EQ(draw.winner(), -1);
}

// Each step lands exactly on a limit, which must already count as reached. The next pause runs
// from the time of the advance that ended the outcome, so the clock adds up round by round.
TEST(QuickDraw, ATargetNotHitInTimeIsARoundMissedAndTenRoundsEndIt) {
    QuickDraw draw(1, 0.0, rounds(1.0));
    double now = 0.0;
    for (int round = 0; round < kQuickDrawRounds; ++round) {
        ASSERT_EQ(draw.round(), round);
        now += 1.0;
        draw.advance(now);
        ASSERT_EQ(draw.phase(), QuickDrawPhase::Showing);
        now += kQuickDrawTargetSeconds;
        draw.advance(now);
        ASSERT_EQ(draw.phase(), QuickDrawPhase::Outcome);
        EXPECT_EQ(draw.winner(), -1);
        now += kQuickDrawOutcomeSeconds;
        draw.advance(now);
    }
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Finished);
    // Rounds that time out add no shots, so they leave accuracy alone.
    EXPECT_EQ(draw.tally(0).shots(), 0);
}

TEST(QuickDraw, PausesAndPlacesAreKeptInRange) {
    auto wild = rounds(9.0);
    // Both coordinates lie outside the window; each is moved in until the whole target fits, one
    // radius from the edge.
    wild[0].centre = {-50, 5000};
    QuickDraw draw(1, 0.0, wild);
    draw.advance(kQuickDrawMostPause - 0.01);
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Waiting);
    draw.advance(kQuickDrawMostPause);
    EXPECT_EQ(draw.phase(), QuickDrawPhase::Showing);
    EXPECT_DOUBLE_EQ(draw.targetCentre().x, kQuickDrawTargetRadius);
    EXPECT_DOUBLE_EQ(draw.targetCentre().y, kWindowHeight - kQuickDrawTargetRadius);
}

}  // namespace
