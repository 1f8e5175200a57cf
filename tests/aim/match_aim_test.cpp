// The aim of a match: one type that answers as the model it was built from,
// and the two points of a reading kept apart, the raw one where a shot is
// judged and the smoothed one where the crosshair is drawn.
#include "match_aim.h"

#include <optional>

#include <gtest/gtest.h>

namespace {

const AimModel kFixedSeat(0.75, 0.35, 0.2, 1.5, -2.0, 1280.0, 720.0);
const FittedAimModel kFitted(aimFitForScreen(22.0, 13.0, 4.0, 0.0, 1280.0, 720.0), 1.5, -2.0);

TEST(MatchAim, AnswersAsTheModelItWasBuiltFrom) {
    const MatchAim fixed(kFixedSeat);
    const MatchAim fitted(kFitted);
    for (const double angle : {-30.0, -5.0, 0.0, 1.5, 7.25, 20.0}) {
        EXPECT_EQ(fixed.screenX(angle), kFixedSeat.screenX(angle)) << "yaw " << angle;
        EXPECT_EQ(fixed.screenY(angle), kFixedSeat.screenY(angle)) << "pitch " << angle;
        EXPECT_EQ(fitted.screenX(angle), kFitted.screenX(angle)) << "yaw " << angle;
        EXPECT_EQ(fitted.screenY(angle), kFitted.screenY(angle)) << "pitch " << angle;
    }
}

TEST(MatchAim, WithoutSmoothingBothPointsAreTheReadingsPoint) {
    const MatchAim aim(kFixedSeat);
    std::optional<AngleSmoothing> none;
    const AimedPoints points = pointsOf(aim, none, 6.5, -4.0, 0.0);
    EXPECT_EQ(points.raw, (AimedPoint{kFixedSeat.screenX(6.5), kFixedSeat.screenY(-4.0)}));
    EXPECT_EQ(points.shown, points.raw);
}

// A fast turn: the smoothed point lags behind, the raw point does not.
TEST(MatchAim, SmoothingMovesTheShownPointOnlyAndLearnsFromEveryReading) {
    const MatchAim aim(kFixedSeat);
    std::optional<AngleSmoothing> smoothing(
        AngleSmoothing{OneEuroFilter(1.0, 0.1), OneEuroFilter(1.0, 0.1)});
    const AimedPoints rest = pointsOf(aim, smoothing, 1.5, -2.0, 0.0);
    EXPECT_EQ(rest.shown, rest.raw);  // the first sample passes unchanged

    const AimedPoints turned = pointsOf(aim, smoothing, 6.5, 2.0, 1.0 / 60.0);
    EXPECT_EQ(turned.raw, (AimedPoint{kFixedSeat.screenX(6.5), kFixedSeat.screenY(2.0)}));
    EXPECT_GT(turned.shown.x, turned.raw.x);  // still right of the turned-to point
    EXPECT_LT(turned.shown.x, rest.raw.x);    // but on its way
    EXPECT_GT(turned.shown.y, turned.raw.y);
}

}  // namespace
