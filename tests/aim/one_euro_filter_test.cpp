// The 1-euro filter on synthetic signals sampled at 60 Hz: it passes what
// stands still, calms noise at rest, follows a turn the faster the faster
// the turn, and forgets on reset.
#include "one_euro_filter.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(OneEuroFilter, TheFirstSampleAndAStillSignalPassUnchanged) {
    OneEuroFilter filter(1.0, 0.1);
    EXPECT_EQ(filter.filter(12.34, 5.0), 12.34);
    for (int i = 1; i < 100; ++i) EXPECT_DOUBLE_EQ(filter.filter(12.34, 5.0 + i * kFrame), 12.34);
}

TEST(OneEuroFilter, ASampleNoLaterThanTheLastChangesNothing) {
    OneEuroFilter filter(1.0, 0.1);
    filter.filter(0.0, 1.0);
    const double moved = filter.filter(10.0, 1.0 + kFrame);
    EXPECT_EQ(filter.filter(50.0, 1.0 + kFrame), moved);
    EXPECT_EQ(filter.filter(-50.0, 0.5), moved);
}

TEST(OneEuroFilter, AStepIsApproachedFromOneSideWithoutOvershoot) {
    OneEuroFilter filter(1.0, 0.1);
    filter.filter(0.0, 0.0);
    double last = 0.0;
    for (int i = 1; i < 600; ++i) {
        const double value = filter.filter(10.0, i * kFrame);
        EXPECT_GE(value, last);
        EXPECT_LE(value, 10.0);
        last = value;
    }
    EXPECT_NEAR(last, 10.0, 0.01);
}

// Standard deviation of the output over a still, noisy signal.
double jitter(double minCutoff, double beta, double noise) {
    OneEuroFilter filter(minCutoff, beta);
    std::mt19937 random(3);
    std::normal_distribution<double> shake(0.0, noise);
    double sum = 0.0;
    double squares = 0.0;
    int counted = 0;
    for (int i = 0; i < 6000; ++i) {
        const double value = filter.filter(shake(random), i * kFrame);
        if (i < 600) continue;  // settled
        sum += value;
        squares += value * value;
        ++counted;
    }
    const double mean = sum / counted;
    return std::sqrt(squares / counted - mean * mean);
}

TEST(OneEuroFilter, NoiseAtRestIsCalmedTheMoreTheLowerTheCutoff) {
    const double noise = 0.05;
    EXPECT_LT(jitter(1.0, 0.1, noise), noise / 3.0);
    EXPECT_LT(jitter(0.5, 0.1, noise), jitter(1.0, 0.1, noise));
    EXPECT_LT(jitter(1.0, 0.1, noise), jitter(5.0, 0.1, noise));
}

// How far behind a steady turn the output settles, in seconds.
double lagOfTurn(double degreesPerSecond, double beta) {
    OneEuroFilter filter(1.0, beta);
    double value = 0.0;
    double output = 0.0;
    for (int i = 0; i < 300; ++i) {
        value = degreesPerSecond * i * kFrame;
        output = filter.filter(value, i * kFrame);
    }
    return (value - output) / degreesPerSecond;
}

TEST(OneEuroFilter, AFasterTurnLagsLessAndALargerBetaLessStill) {
    EXPECT_LT(lagOfTurn(100.0, 0.1), lagOfTurn(10.0, 0.1));
    EXPECT_LT(lagOfTurn(100.0, 0.3), lagOfTurn(100.0, 0.1));
    EXPECT_GT(lagOfTurn(100.0, 0.1), 0.0);  // behind, never ahead
}

TEST(OneEuroFilter, ResetStartsAfresh) {
    OneEuroFilter filter(1.0, 0.1);
    filter.filter(0.0, 0.0);
    filter.filter(5.0, kFrame);
    filter.reset();
    EXPECT_EQ(filter.filter(-7.5, 2 * kFrame), -7.5);
    EXPECT_EQ(filter.filter(-7.5, 3 * kFrame), -7.5);
}

}  // namespace
