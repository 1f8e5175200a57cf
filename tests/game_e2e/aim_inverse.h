#pragma once

#include <cmath>
#include <numbers>

// The board angles that make the game aim at a window pixel: the inverse of
// its aim model, x = 640 - (0.75 / 0.175) * 640 * tan(delta yaw) and
// y = 360 - (0.75 / 0.1) * 360 * tan(delta pitch), with the deltas taken from
// the reading at the middle calibration target. Pure; any thread.

struct BoardAngles {
    double yaw = 0.0;
    double pitch = 0.0;
};

inline double degreesFromRadians(double radians) { return radians * 180.0 / std::numbers::pi; }

// Yaw and pitch, relative to `centre`, that point at window pixel (x, y).
inline BoardAngles anglesPointingAt(const BoardAngles& centre, double x, double y) {
    constexpr double kHalfWidth = 640.0;
    constexpr double kHalfHeight = 360.0;
    constexpr double kHorizontalScale = 0.75 / 0.175 * kHalfWidth;
    constexpr double kVerticalScale = 0.75 / 0.1 * kHalfHeight;
    return BoardAngles{
        centre.yaw + degreesFromRadians(std::atan((kHalfWidth - x) / kHorizontalScale)),
        centre.pitch + degreesFromRadians(std::atan((kHalfHeight - y) / kVerticalScale)),
    };
}
