// A player's figures: accuracy, the best streak, the time to a hit.
#include <gtest/gtest.h>

#include "player_tally.h"

namespace {

TEST(PlayerTally, CountsAccuracyStreaksAndTimes) {
    // 'h' a hit after 0.5 s, 'H' one after 1.5 s, 'm' a miss, 'l' a target
    // lost, 'f' a false start.
    const struct {
        const char* events;
        int shots, hits, bestStreak;
        double accuracy;
        std::optional<double> mean, best;
    } cases[] = {
        {"", 0, 0, 0, 0.0, std::nullopt, std::nullopt},
        {"mmm", 3, 0, 0, 0.0, std::nullopt, std::nullopt},
        {"hhmhhh", 6, 5, 3, 100.0 * 5 / 6, 0.5, 0.5},
        {"hHlh", 3, 3, 2, 100.0, (0.5 + 1.5 + 0.5) / 3, 0.5},
        {"hhfhh", 5, 4, 2, 80.0, 0.5, 0.5},
        {"H", 1, 1, 1, 100.0, 1.5, 1.5},
    };
    for (const auto& c : cases) {
        PlayerTally tally;
        for (const char* e = c.events; *e != '\0'; ++e) {
            switch (*e) {
                case 'h': tally.shot(true, 2, 0.5); break;
                case 'H': tally.shot(true, 2, 1.5); break;
                case 'm': tally.shot(false, 2, 0.7); break;
                case 'l': tally.targetLost(); break;
                case 'f': tally.falseStart(); break;
            }
        }
        EXPECT_EQ(tally.shots(), c.shots) << c.events;
        EXPECT_EQ(tally.hits(), c.hits) << c.events;
        EXPECT_EQ(tally.score(), 2 * c.hits) << c.events;
        EXPECT_EQ(tally.bestStreak(), c.bestStreak) << c.events;
        EXPECT_DOUBLE_EQ(tally.accuracy(), c.accuracy) << c.events;
        EXPECT_EQ(tally.meanSecondsToHit().has_value(), c.mean.has_value()) << c.events;
        if (c.mean) {
            EXPECT_DOUBLE_EQ(*tally.meanSecondsToHit(), *c.mean) << c.events;
        }
        EXPECT_EQ(tally.bestSecondsToHit(), c.best) << c.events;
    }
}

}  // namespace
