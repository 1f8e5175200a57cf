#pragma once

#include <optional>

#include "arcade_geometry.h"

// A shot as the arcade judged it, for the results' scatter and the score
// file. Seconds since the match began; places are centres.
struct ArcadeShot {
    int seat = 0;
    double seconds = 0;
    Point at;
    std::optional<Point> target;  // none: no target stood (a false start)
    bool hit = false;
    std::optional<int> ring;         // precision
    std::optional<double> reaction;  // quick draw, with a hit
};
