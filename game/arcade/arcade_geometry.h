#pragma once

#include <cmath>

#include "sprite_geometry.h"

// The arcade's places are window pixels as doubles, and points are centres
// (of a target's picture, of where a shot lands), unlike the sprites' corners.
struct Point {
    double x = 0;
    double y = 0;
};

inline double distanceBetween(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The crosshair's corner (MatchAiming's shotX, shotY) to the point it
// centres, and back.
inline Point shotPointOf(int cornerX, int cornerY) {
    return {static_cast<double>(cornerX) + kCrosshairSize / 2.0,
            static_cast<double>(cornerY) + kCrosshairSize / 2.0};
}
