// The texts the scenes draw: the score line and the remaining-time label.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "score_line.h"
#include "time_label.h"

namespace {

TEST(ScoreLine, PutsTheCountBetweenTheFixedWords) {
    const struct {
        std::int32_t hits;
        const char* expected;
    } cases[] = {
        {0, "YOU HIT 0 TARGET(S)"},   {1, "YOU HIT 1 TARGET(S)"},
        {12, "YOU HIT 12 TARGET(S)"}, {1000000, "YOU HIT 1000000 TARGET(S)"},
        {-3, "YOU HIT -3 TARGET(S)"},
    };
    for (const auto& c : cases) EXPECT_EQ(scoreLine(c.hits), c.expected);
}

// The '#' filling exposes a missing terminator, as leftover characters would then follow the
// label. formatTimeLabel has to write a null within the 16 characters, because the conversion to
// std::string reads until it finds one.
std::string label(double secondsLeft) {
    std::array<char, 16> text;
    text.fill('#');
    formatTimeLabel(secondsLeft, text);
    return text.data();
}

TEST(TimeLabel, ShowsWholeSecondsLeftRoundedToNearest) {
    const struct {
        double secondsLeft;
        const char* expected;
    } cases[] = {
        {60.0, "TIME: 60"}, {59.98, "TIME: 60"}, {59.4, "TIME: 59"},
        {30.6, "TIME: 31"}, {1.2, "TIME: 1"},    {0.4, "TIME: 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(label(c.secondsLeft), c.expected) << c.secondsLeft;
}

TEST(TimeLabel, NeverShowsANegativeRemainderOrMinusZero) {
    for (const double secondsLeft : {0.0, -0.0, -0.0001, -0.3, -0.5, -0.7, -1.0, -59.0, -1e300}) {
        EXPECT_EQ(label(secondsLeft), "TIME: 0") << secondsLeft;
    }
}

// One of the 16 characters is the terminator, which leaves 15. "TIME: " uses six, so only the
// first nine digits of 1e300 fit and the rest are cut off.
TEST(TimeLabel, StaysWithinFifteenCharacters) {
    const std::string text = label(1e300);
    EXPECT_EQ(text.size(), 15u);
    EXPECT_EQ(text.substr(0, 7), "TIME: 1");
}

}  // namespace
