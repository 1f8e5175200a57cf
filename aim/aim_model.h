#pragma once

#include <cstdint>

// The window pixel at which the board points, from its yaw and pitch.
//
// The player is taken to stand `viewDistance` in front of the middle of a flat
// screen of `physicalWidth` x `physicalHeight`, and the centre reading points
// at the middle of the window. A reading turned by an angle a from the centre
// reading points viewDistance * tan(a) away from the middle; that length is
// scaled to pixels. A larger yaw moves the point left, a larger pitch up.
// Nothing is wrapped or clamped to the window; only results beyond the 32-bit
// range are clamped to its ends (deltas within a hair of 90 degrees).
//
// Immutable after construction; pure, any thread.
class AimModel {
public:
    // Note the argument order: the three lengths first, then the centre
    // reading, then the window size.
    AimModel(double viewDistance, double physicalWidth, double physicalHeight, double centreYaw,
             double centrePitch, double pixelWidth, double pixelHeight);

    std::int32_t screenX(double yaw) const;
    std::int32_t screenY(double pitch) const;

    // The inverse: the yaw (pitch) that points at window x (y), before the
    // truncation toward zero, so that screenX(yawAt(x + 0.5)) is x for every
    // x >= 0 (and screenX(yawAt(x - 0.5)) is x left of the window).
    double yawAt(double x) const;
    double pitchAt(double y) const;

private:
    double centreYaw;
    double centrePitch;
    double viewDistance;
    double physicalWidth;
    double physicalHeight;
    double pixelWidth;
    double pixelHeight;
};

// The game's seat in front of its screen (any length unit: only ratios count).
inline constexpr double kViewDistance = 0.75;
inline constexpr double kPhysicalWidth = 0.35;
inline constexpr double kPhysicalHeight = 0.2;

// Truncates toward zero; values beyond the 32-bit range become its ends,
// NaN becomes 0.
std::int32_t truncateToInt32(double value);
