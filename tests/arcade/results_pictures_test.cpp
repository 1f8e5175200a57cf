// The results' pictures: the scatter of shots around the target's centre
// and the line of the last scores.
#include <gtest/gtest.h>

#include "results_pictures.h"

namespace {

TEST(ResultsPictures, TheScatterPutsEachShotWhereItLandedOffItsTarget) {
    const std::vector<ArcadeShot> shots{
        {0, 1.0, {110, 95}, Point{100, 100}, true, std::nullopt, std::nullopt},    // right, high
        {0, 2.0, {500, 520}, Point{500, 500}, false, std::nullopt, std::nullopt},  // low
        {1, 2.5, {0, 0}, Point{500, 500}, false, std::nullopt, std::nullopt},      // the other seat
        {0, 3.0, {1, 1}, std::nullopt, false, std::nullopt, std::nullopt},         // no target
        {0, 4.0, {1000, 100}, Point{100, 100}, false, std::nullopt, std::nullopt},  // far right
    };
    // Offsets from the target are halved and added to the picture's centre (200, 600): 10 right
    // and 5 high becomes 200 + 5 and 600 - 2.5.
    const std::vector<Point> points = scatterPoints(shots, 0, {200, 600}, 0.5, 48);
    // The other seat's shot and the one without a target yield no point, and the rest keep their
    // order.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].x, 205);
    EXPECT_DOUBLE_EQ(points[0].y, 597.5);
    EXPECT_DOUBLE_EQ(points[1].x, 200);
    EXPECT_DOUBLE_EQ(points[1].y, 610);
    EXPECT_DOUBLE_EQ(points[2].x, 200 + 72);  // held to 1.5 radii
    EXPECT_DOUBLE_EQ(points[2].y, 600);
}

TEST(ResultsPictures, TheScoreLineRunsOldestLeftLeastLow) {
    const Box box{100, 50, 200, 40};
    const struct {
        std::vector<std::int64_t> scores;
        std::vector<Point> expected;
    } cases[] = {
        {{}, {}},
        {{7}, {{200, 70}}},
        {{5, 5}, {{100, 70}, {300, 70}}},
        {{0, 10, 5}, {{100, 90}, {200, 50}, {300, 70}}},
    };
    for (const auto& c : cases) {
        // The box spans x 100 to 300 and y 50 to 90, y growing downwards. A lone score sits in the
        // middle, and equal scores, having no range to scale by, lie at mid-height, 70. In the
        // last case 10 is at the top, 50, and 5 falls halfway.
        const std::vector<Point> points = scoreLine(c.scores, box);
        ASSERT_EQ(points.size(), c.expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].x, c.expected[i].x) << i;
            EXPECT_DOUBLE_EQ(points[i].y, c.expected[i].y) << i;
        }
    }
}

}  // namespace
