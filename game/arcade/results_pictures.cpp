/*
 * Turns shots and scores into points that are ready to draw, keeping no state between calls.
 */
#include "results_pictures.h"

#include <algorithm>
#include <cmath>

std::vector<Point> scatterPoints(std::span<const ArcadeShot> shots, int seat, Point centre,
                                 double scale, double radius) {
    std::vector<Point> points;
    const double most = radius * 1.5;
    for (const ArcadeShot& shot : shots) {
        if (shot.seat != seat || !shot.target) continue;
        double dx = (shot.at.x - shot.target->x) * scale;
        double dy = (shot.at.y - shot.target->y) * scale;
        const double distance = std::hypot(dx, dy);
        // With radius 40 the limit is 60: a scaled offset of (90, 120) is 150 long, so both parts
        // shrink by 0.4 to (36, 48). The division is reached only with a distance above the limit.
        if (distance > most) {
            dx *= most / distance;
            dy *= most / distance;
        }
        points.push_back({centre.x + dx, centre.y + dy});
    }
    return points;
}

std::vector<Point> scoreLine(std::span<const std::int64_t> scores, Box box) {
    std::vector<Point> points;
    if (scores.empty()) return points;
    const auto [least, most] = std::minmax_element(scores.begin(), scores.end());
    const double range = static_cast<double>(*most - *least);
    const double step = scores.size() > 1 ? box.width / static_cast<double>(scores.size() - 1) : 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        // Scores 100, 300, 200 get shares 0, 1 and 0.5. Equal scores have no range to divide by,
        // hence the fixed half.
        const double share = range > 0 ? static_cast<double>(scores[i] - *least) / range : 0.5;
        const double x =
            scores.size() > 1 ? box.left + step * static_cast<double>(i) : box.left + box.width / 2;
        // Screen y grows downwards, so the share is turned over.
        points.push_back({x, box.top + box.height * (1.0 - share)});
    }
    return points;
}
