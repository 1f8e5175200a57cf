#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "arcade_geometry.h"
#include "arcade_shot.h"

// The two small pictures of the arcade's results, as points for the scene
// to draw.

// The scatter: where each shot with a target landed, relative to that
// target's centre, drawn over a picture of a target of `radius` centred at
// `centre`, at `scale` picture pixels per window pixel; shots beyond
// `radius` * 1.5 are put on that circle, so that a wild shot still shows
// its direction.
std::vector<Point> scatterPoints(std::span<const ArcadeShot> shots, int seat, Point centre,
                                 double scale, double radius);

// The last scores as a line in a box: oldest at the left, newest at the
// right, the least score at the bottom and the most at the top (equal
// scores: the middle). One score is one point in the middle.
struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
std::vector<Point> scoreLine(std::span<const std::int64_t> scores, Box box);
