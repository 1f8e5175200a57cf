#include "hit_test.h"

#include "sprite_geometry.h"

bool isHit(std::int32_t crosshairX, std::int32_t crosshairY, std::int32_t targetX,
           std::int32_t targetY) {
    constexpr std::int64_t kCrosshairHalf = kCrosshairSize / 2;
    constexpr std::int64_t kTargetHalf = kTargetSize / 2;
    constexpr std::int64_t kHitRadius = kTargetHalf;

    // Differences of two 32-bit corners need 33 bits; their squares would not
    // fit into 64, so a difference beyond the radius is a miss before squaring.
    const std::int64_t dx =
        (std::int64_t{crosshairX} + kCrosshairHalf) - (std::int64_t{targetX} + kTargetHalf);
    const std::int64_t dy =
        (std::int64_t{crosshairY} + kCrosshairHalf) - (std::int64_t{targetY} + kTargetHalf);
    if (dx > kHitRadius || dx < -kHitRadius || dy > kHitRadius || dy < -kHitRadius) return false;
    return dx * dx + dy * dy <= kHitRadius * kHitRadius;
}
