// The two-player rules: who is who follows the order of the first fire,
// never the seats' order; the shared target goes to the first shot of a
// frame that hits it; the texts of the scores and the winner.
#include "pair_rules.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PlayerNumbers, TheFirstSeatToFireIsPlayerOneWhicheverSeatItIs) {
    for (const std::size_t first : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE("seat " + std::to_string(first) + " fires first");
        const std::size_t other = 1 - first;
        PlayerNumbers numbers;
        EXPECT_EQ(numbers.of(first), 0);
        EXPECT_EQ(numbers.seatOf(1), kPairSeats);
        EXPECT_EQ(numbers.onFire(first), 1);
        EXPECT_EQ(numbers.onFire(first), 1);  // firing again changes nothing
        EXPECT_EQ(numbers.of(other), 0);
        EXPECT_EQ(numbers.onFire(other), 2);
        // Kept: later fire in any order gives the same numbers.
        EXPECT_EQ(numbers.onFire(other), 2);
        EXPECT_EQ(numbers.onFire(first), 1);
        EXPECT_EQ(numbers.seatOf(1), first);
        EXPECT_EQ(numbers.seatOf(2), other);
        EXPECT_EQ(numbers.seatOf(0), kPairSeats);
    }
}

// The target's corner is (500, 300): the crosshair corner (516, 316)
// centres the crosshair's picture on it; (700, 300) is far off.
TEST(SharedTarget, GoesToTheFirstShotOfTheFrameThatHitsIt) {
    const struct {
        const char* what;
        std::vector<PairShot> shots;
        int taker;
    } cases[] = {
        {"no shot", {}, 0},
        {"player 2 alone hits", {{2, 516, 316}}, 2},
        {"both hit: the first read takes it", {{2, 516, 316}, {1, 522, 322}}, 2},
        {"both hit, the other order", {{1, 522, 322}, {2, 516, 316}}, 1},
        {"the first misses, the second hits", {{1, 700, 300}, {2, 516, 316}}, 2},
        {"both miss", {{1, 700, 300}, {2, 100, 100}}, 0},
        {"the hit test's edge still hits", {{1, 580, 316}}, 1},
        {"one pixel beyond it misses", {{1, 581, 316}}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(takerOfTarget(c.shots, 500, 300), c.taker) << c.what;
}

TEST(PairTexts, NameThePlayersTheirScoresAndTheWinner) {
    EXPECT_EQ(pairScoreLabel(1, 0), "PLAYER 1: 0");
    EXPECT_EQ(pairScoreLabel(2, 17), "PLAYER 2: 17");
    EXPECT_EQ(pairScoreLine(1, 1), "PLAYER 1 HIT 1 TARGET(S)");
    EXPECT_EQ(pairScoreLine(2, 12), "PLAYER 2 HIT 12 TARGET(S)");
    const struct {
        int first;
        int second;
        const char* line;
    } outcomes[] = {
        {3, 2, "PLAYER 1 WINS!"}, {2, 3, "PLAYER 2 WINS!"}, {0, 0, "DRAW!"},
        {5, 5, "DRAW!"},          {0, 1, "PLAYER 2 WINS!"},
    };
    for (const auto& o : outcomes)
        EXPECT_EQ(winnerLine(o.first, o.second), o.line) << o.first << " to " << o.second;
}

}  // namespace
