// A shot hits when the centre of the crosshair's 96 x 96 picture lies within
// 64 pixels of the centre of the target's 128 x 128 picture. The arguments are
// the sprites' top-left corners, so the crosshair's picture is centred on the
// target's when crosshairX = targetX + 16 (and the same for y).
#include "hit_test.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "sprite_geometry.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct Shot {
    const char* what;
    std::int32_t dx;  // crosshair centre minus target centre
    std::int32_t dy;
    bool hit;
};

// Shots described by the offset between the two pictures' centres, tried on
// targets at several places (including the window's corners and edges).
TEST(IsHit, CountsShotsWithinSixtyFourPixelsOfTheTargetCentre) {
    const Shot shots[] = {
        {"centred", 0, 0, true},
        {"right boundary", 64, 0, true},
        {"left boundary", -64, 0, true},
        {"lower boundary", 0, 64, true},
        {"upper boundary", 0, -64, true},
        {"just right of it", 65, 0, false},
        {"just left of it", -65, 0, false},
        {"just below it", 0, 65, false},
        {"just above it", 0, -65, false},
        {"diagonal inside (45^2 * 2 = 4050)", 45, 45, true},
        {"diagonal outside (46^2 * 2 = 4232)", 46, -46, false},
        {"64 across and one down (4097)", 64, 1, false},
        {"lower right quarter of the picture", 40, 40, true},
        {"upper left just off the picture", -70, -70, false},
    };
    const std::int32_t targets[][2] = {{116, 116}, {0, 0}, {1152, 592}, {576, 296}, {0, 592}};
    for (const auto& target : targets) {
        for (const Shot& shot : shots) {
            const std::int32_t crosshairX = target[0] + 16 + shot.dx;
            const std::int32_t crosshairY = target[1] + 16 + shot.dy;
            EXPECT_EQ(isHit(crosshairX, crosshairY, target[0], target[1]), shot.hit)
                << shot.what << " on the target at " << target[0] << ", " << target[1];
        }
    }
}

TEST(IsHit, FarOffCrosshairsMissWithoutOverflow) {
    const struct {
        std::int32_t crosshairX, crosshairY, targetX, targetY;
    } cases[] = {
        {kMin, kMin, 0, 0},
        {kMax, kMax, 0, 0},
        {kMin, 300, 500, 300},
        {500, kMax, 500, 300},
        {kMax, kMin, 1152, 592},
        {kMin, kMax, kMax, kMin},
        {65536, 300, 500, 300},  // its square alone overflows 32 bits
        {500 + 16, 300 + 16 + 46341, 500, 300},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(isHit(c.crosshairX, c.crosshairY, c.targetX, c.targetY))
            << c.crosshairX << ", " << c.crosshairY << " at " << c.targetX << ", " << c.targetY;
    }
}

TEST(CrosshairCornerFor, CentresThePictureOnTheAimedPoint) {
    EXPECT_EQ(crosshairCornerFor(640), 592);
    EXPECT_EQ(crosshairCornerFor(0), -48);
    EXPECT_EQ(crosshairCornerFor(kMax), kMax - 48);
    EXPECT_EQ(crosshairCornerFor(kMin), kMin);  // saturates, no wrap to a positive value
    EXPECT_EQ(crosshairCornerFor(kMin + 10), kMin);
    // Aimed at the middle of the window, a shot hits the calibration target there.
    EXPECT_TRUE(isHit(crosshairCornerFor(640), crosshairCornerFor(360), 576, 296));
}

}  // namespace
