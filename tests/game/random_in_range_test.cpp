// randomInRange draws from rand(), one value per call, and reaches every
// value of its range, both ends included.
#include "random_in_range.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Range {
    std::int32_t min;
    std::int32_t max;
};

TEST(RandomInRange, ReachesEveryValueOfTheTargetRangesAndNothingElse) {
    std::srand(12345);
    for (const Range range : {Range{0, 1152}, Range{0, 592}, Range{-3, 3}}) {
        std::vector<int> seen(static_cast<std::size_t>(range.max - range.min + 1), 0);
        for (int draw = 0; draw < 200000; ++draw) {
            const std::int32_t value = randomInRange(range.min, range.max);
            ASSERT_GE(value, range.min);
            ASSERT_LE(value, range.max);
            ++seen[static_cast<std::size_t>(value - range.min)];
        }
        for (std::size_t offset = 0; offset < seen.size(); ++offset) {
            EXPECT_GT(seen[offset], 0) << range.min + static_cast<int>(offset) << " never drawn in "
                                       << range.min << ".." << range.max;
        }
    }
}

TEST(RandomInRange, ASingleValueRangeAlwaysGivesThatValue) {
    std::srand(7);
    for (int draw = 0; draw < 1000; ++draw) ASSERT_EQ(randomInRange(5, 5), 5);
}

TEST(RandomInRange, DrawsExactlyOneValuePerCall) {
    // Same seed, same sequence: the n-th call uses the n-th value of rand().
    std::srand(99);
    std::vector<int> fromRand;
    for (int i = 0; i < 50; ++i) fromRand.push_back(std::rand());
    std::srand(99);
    for (int i = 0; i < 50; ++i) {
        const bool xDraw = i % 2 == 0;
        const std::int32_t span = xDraw ? 1153 : 593;
        EXPECT_EQ(randomInRange(0, span - 1), fromRand[static_cast<std::size_t>(i)] % span)
            << "call " << i;
    }
}

TEST(RandomInRange, TheWholeInt32SpanDoesNotOverflow) {
    std::srand(3);
    for (int draw = 0; draw < 100; ++draw) {
        const std::int32_t value = randomInRange(INT32_MIN, INT32_MAX);
        EXPECT_GE(value, INT32_MIN);  // and no crash from a zero or negative modulus
    }
}

}  // namespace
