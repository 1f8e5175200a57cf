// The aim model with the game's seat (0.75 in front of a 0.35 x 0.2 screen,
// 1280 x 720 pixels): known readings map to known pixels, truncated toward
// zero, only the delta to the centre reading counts, and results beyond the
// 32-bit range clamp to its ends.
#include "aim_model.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

AimModel gameModel(double centreYaw, double centrePitch) {
    return AimModel(0.75, 0.35, 0.2, centreYaw, centrePitch, 1280.0, 720.0);
}

struct AxisCase {
    double angle;
    std::int32_t expected;
};

TEST(AimModel, YawMapsToTheKnownColumns) {
    const AimModel model = gameModel(0.0, 0.0);
    const AxisCase cases[] = {
        {0.0, 640},     {1.0, 592},   {-1.0, 687},   {5.0, 400}, {-5.0, 879},
        {10.0, 156},    {14.0, -43},  {20.0, -358},  {13.13, 0}, {13.14, 0},
        {-13.13, 1279}, {185.0, 400}, {-175.0, 400},
    };
    for (const AxisCase& c : cases)
        EXPECT_EQ(model.screenX(c.angle), c.expected) << "yaw " << c.angle;
}

TEST(AimModel, PitchMapsToTheKnownRows) {
    const AimModel model = gameModel(0.0, 0.0);
    const AxisCase cases[] = {
        {0.0, 360}, {1.0, 312}, {-1.0, 407}, {5.0, 123}, {-5.0, 596}, {8.0, -19}, {10.0, -116},
    };
    for (const AxisCase& c : cases)
        EXPECT_EQ(model.screenY(c.angle), c.expected) << "pitch " << c.angle;
}

TEST(AimModel, YawAndPitchAreIndependent) {
    const AimModel model = gameModel(0.0, 0.0);
    EXPECT_EQ(model.screenX(5.0), 400);  // unaffected by what pitch does
    EXPECT_EQ(model.screenY(5.0), 123);  // the vertical scale differs from the horizontal
}

TEST(AimModel, BeyondTheRightEdgeIsReturnedUnchanged) {
    const AimModel model = gameModel(0.0, 0.0);
    EXPECT_GT(model.screenX(-14.0), 1280);
    EXPECT_LT(model.screenX(89.99), -1000000);
    EXPECT_GT(model.screenY(-89.99), 1000000);
}

TEST(AimModel, OnlyTheDeltaToTheCentreReadingCounts) {
    const struct {
        double centreYaw, yaw, centrePitch, pitch;
        std::int32_t x, y;
    } cases[] = {
        {100.0, 105.0, 0.0, 0.0, 400, 360},
        {-30.5, -30.5, 12.25, 12.25, 640, 360},
        {0.0, 0.0, -40.0, -35.0, 640, 123},
        {350.0, 355.0, 0.0, 0.0, 400, 360},  // not wrapped: the delta is 5
    };
    for (const auto& c : cases) {
        const AimModel model = gameModel(c.centreYaw, c.centrePitch);
        EXPECT_EQ(model.screenX(c.yaw), c.x) << "centre yaw " << c.centreYaw << ", yaw " << c.yaw;
        EXPECT_EQ(model.screenY(c.pitch), c.y)
            << "centre pitch " << c.centrePitch << ", pitch " << c.pitch;
    }
}

TEST(AimModel, NinetyDegreesAwayClampsToTheInt32Ends) {
    const AimModel model = gameModel(0.0, 0.0);
    // tan just below +90 is huge and positive, so x = 640 - huge; above -90 the other way.
    EXPECT_EQ(model.screenX(90.0), kMin);
    EXPECT_EQ(model.screenX(-90.0), kMax);
    EXPECT_EQ(model.screenY(90.0), kMin);
    EXPECT_EQ(model.screenY(-90.0), kMax);
    EXPECT_EQ(model.screenX(89.99999), kMin);
    EXPECT_EQ(gameModel(10.0, 0.0).screenX(100.0), kMin);  // delta counts here too
}

TEST(TruncateToInt32, TruncatesTowardZeroAndClampsAtTheEnds) {
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {592.12, 592},
        {-43.87, -43},
        {0.99, 0},
        {-0.99, 0},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {1e300, kMax},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
        {-1e300, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(truncateToInt32(c.value), c.expected) << c.value;
}

}  // namespace

namespace {

// The middle of a whole pixel as the truncation toward zero makes them:
// [x, x + 1) right of zero, (x - 1, x] left of it.
double middleOf(int pixel) { return pixel >= 0 ? pixel + 0.5 : pixel - 0.5; }

}  // namespace

// The inverse, pixel to angle, against the forward map: aimed at a pixel's
// middle, the model lands on that pixel, on and beyond the window, whatever
// the centre reading.
TEST(AimModelInverse, AimsAtEveryPixel) {
    for (const auto& [centreYaw, centrePitch] :
         {std::pair{0.0, 0.0}, std::pair{12.34, -5.67}, std::pair{-170.0, 80.0}}) {
        const AimModel model = gameModel(centreYaw, centrePitch);
        for (int x = -100; x < 1380; ++x)
            ASSERT_EQ(model.screenX(model.yawAt(middleOf(x))), x) << "x " << x;
        for (int y = -100; y < 820; ++y)
            ASSERT_EQ(model.screenY(model.pitchAt(middleOf(y))), y) << "y " << y;
    }
}

TEST(AimModelInverse, KnownPixelsGiveTheKnownAngles) {
    const AimModel model = gameModel(0.0, 0.0);
    EXPECT_DOUBLE_EQ(model.yawAt(640.0), 0.0);
    EXPECT_DOUBLE_EQ(model.pitchAt(360.0), 0.0);
    EXPECT_NEAR(model.yawAt(400.03), 5.0, 0.001);    // yaw 5 gives 400.03
    EXPECT_NEAR(model.pitchAt(123.78), 5.0, 0.001);  // pitch 5 gives 123.78
    EXPECT_NEAR(gameModel(100.0, 0.0).yawAt(400.03), 105.0, 0.001);
}
