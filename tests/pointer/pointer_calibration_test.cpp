// The calibration without a window: the five points lie at the middle and
// near the four edges of any extent; each waits for fire to be released; a
// misfire is refused and the same point asked again (four in a row take
// the middle anew); five shots of a seat
// give back that seat's aim with the middle reading as its centre; and the
// fit saved in fractions of the extent comes back on another extent. A
// steady hand's shots are taken and a clear miss refused alike on a screen
// and on a pointer device's 65,536 units.
#include "pointer_calibration.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "output_aim.h"

// A screen's size by its width and height, in the test's listing.
void PrintTo(const PointerExtent& extent, std::ostream* out) {
    *out << extent.width << "x" << extent.height;
}

namespace {

// A player whose screen spans +-20 by +-12 degrees, turned 3 and 1 off it.
struct Seat {
    PointerExtent extent;
    double centreYaw = 30.0;
    double centrePitch = -5.0;
    AimFit fit() const {
        return aimFitForScreen(20.0, 12.0, 3.0, 1.0, extent.width, extent.height);
    }
    BoardReading at(PointerPoint point, bool fire) const {
        const FittedAimModel model(fit(), centreYaw, centrePitch);
        BoardReading reading;
        reading.yaw = model.yawAt(point.x + 0.5);
        reading.pitch = model.pitchAt(point.y + 0.5);
        reading.firePressed = fire;
        return reading;
    }
};

// Aims at the calibration's point, fires, lets go; the event of the press.
PointerCalibration::Event shootAtTarget(PointerCalibration& calibration, const Seat& seat) {
    const PointerPoint target = calibration.target();
    calibration.next(seat.at(target, false));
    const PointerCalibration::Event event = calibration.next(seat.at(target, true));
    return event;
}

class PointerCalibrationTest : public testing::TestWithParam<PointerExtent> {};

TEST_P(PointerCalibrationTest, FiveShotsGiveTheSeatsAimOnAnyExtent) {
    const Seat seat{GetParam()};
    PointerCalibration calibration(seat.extent);
    std::vector<PointerPoint> targets;
    for (int point = 0; point < PointerCalibration::kPoints; ++point) {
        ASSERT_EQ(calibration.point(), point);
        targets.push_back(calibration.target());
        const auto event = shootAtTarget(calibration, seat);
        ASSERT_EQ(event, point + 1 < PointerCalibration::kPoints ? PointerCalibration::Event::Taken
                                                                 : PointerCalibration::Event::Done);
    }
    const int w = seat.extent.width;
    const int h = seat.extent.height;
    EXPECT_EQ(targets[0], (PointerPoint{(w - 1 + 1) / 2, (h - 1 + 1) / 2}));
    EXPECT_LT(targets[1].y, h / 8);      // top
    EXPECT_GT(targets[2].y, h - h / 8);  // bottom
    EXPECT_LT(targets[3].x, w / 8);      // left
    EXPECT_GT(targets[4].x, w - w / 8);  // right

    EXPECT_NEAR(calibration.centre().yaw, seat.at(targets[0], false).yaw, 1e-9);
    // The saved form on another extent aims as the seat does there.
    const PointerExtent other{w * 2, h / 2};
    const AimFit there = fitInUnits(fitInFractions(calibration.fit(), seat.extent), other);
    PointerAim aim(there, calibration.centre(), false);
    const Seat seatThere{other};
    for (const PointerPoint point : {PointerPoint{0, 0}, PointerPoint{other.width - 1, 0},
                                     PointerPoint{other.width / 3, other.height - 1}}) {
        const BoardReading reading = seatThere.at(point, false);
        const AimedAt aimed = aim.aim(reading.yaw, reading.pitch, 0.0);
        EXPECT_NEAR(aimed.raw.x, point.x, 2);
        EXPECT_NEAR(aimed.raw.y, point.y, 2);
    }
}

// A steady hand: a tenth to a third of a degree off each point, across the
// axis the point measures as much as along it, in the board's hundredths.
TEST_P(PointerCalibrationTest, ASteadyHandIsTakenAndAClearMissRefusedOnAnyExtent) {
    const Seat seat{GetParam()};
    PointerCalibration calibration(seat.extent);
    const struct {
        double yaw;
        double pitch;
    } hand[PointerCalibration::kPoints] = {
        {0.05, -0.1}, {0.3, -0.1}, {-0.25, 0.15}, {0.1, 0.3}, {-0.15, -0.3}};
    const auto shoot = [&](double yawOff, double pitchOff) {
        BoardReading reading = seat.at(calibration.target(), false);
        calibration.next(reading);
        reading.yaw = std::round((reading.yaw + yawOff) * 100.0) / 100.0;
        reading.pitch = std::round((reading.pitch + pitchOff) * 100.0) / 100.0;
        reading.firePressed = true;
        return calibration.next(reading);
    };
    for (int point = 0; point < PointerCalibration::kPoints; ++point) {
        // At the top point, first a shot 4 degrees to the side: a tenth of
        // the screen's width beside the pointer, a miss on any extent.
        if (point == 1) {
            EXPECT_EQ(shoot(4.0, 0.0), PointerCalibration::Event::Refused);
            EXPECT_EQ(calibration.misfire(), Misfire::OffTarget);
        }
        const auto event = shoot(hand[point].yaw, hand[point].pitch);
        ASSERT_EQ(event, point + 1 < PointerCalibration::kPoints ? PointerCalibration::Event::Taken
                                                                 : PointerCalibration::Event::Done)
            << "point " << point << ": " << misfireReason(calibration.misfire());
    }
}

INSTANTIATE_TEST_SUITE_P(Extents, PointerCalibrationTest,
                         testing::Values(PointerExtent{1280, 720}, PointerExtent{1920, 1080},
                                         PointerExtent{65536, 65536}),
                         [](const testing::TestParamInfo<PointerExtent>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// As in the game: a centre shot that missed makes every edge shot look
// wrong, so four refused in a row take the middle anew.
TEST(PointerCalibration, FourRefusalsInARowTakeTheMiddleAgain) {
    const Seat seat{{1280, 720}};
    PointerCalibration calibration(seat.extent);
    ASSERT_EQ(shootAtTarget(calibration, seat), PointerCalibration::Event::Taken);
    const PointerPoint bottom{640, 650};  // at the top point: the other side
    const PointerCalibration::Event expected[] = {
        PointerCalibration::Event::Refused, PointerCalibration::Event::Refused,
        PointerCalibration::Event::Refused, PointerCalibration::Event::CentreAgain};
    for (const PointerCalibration::Event event : expected) {
        calibration.next(seat.at(bottom, false));
        EXPECT_EQ(calibration.next(seat.at(bottom, true)), event);
    }
    EXPECT_EQ(calibration.point(), 0);
    EXPECT_STREQ(calibration.pointName(), "the middle");
    ASSERT_EQ(shootAtTarget(calibration, seat), PointerCalibration::Event::Taken);
    EXPECT_EQ(calibration.point(), 1);
}

TEST(PointerCalibration, EachPointWaitsForFireToBeReleased) {
    const Seat seat{{1280, 720}};
    PointerCalibration calibration(seat.extent);
    // Fire held from the start takes nothing.
    EXPECT_EQ(calibration.next(seat.at(calibration.target(), true)),
              PointerCalibration::Event::Waiting);
    ASSERT_EQ(shootAtTarget(calibration, seat), PointerCalibration::Event::Taken);
    // Still held, now aimed at the next point: nothing until it goes up.
    EXPECT_EQ(calibration.next(seat.at(calibration.target(), true)),
              PointerCalibration::Event::Waiting);
    EXPECT_EQ(calibration.point(), 1);
}

TEST(PointerCalibration, AMisfireIsRefusedAndThePointAskedAgain) {
    const Seat seat{{1280, 720}};
    PointerCalibration calibration(seat.extent);
    ASSERT_EQ(shootAtTarget(calibration, seat), PointerCalibration::Event::Taken);
    // At the top point, a shot aimed at the bottom: the other side.
    const PointerPoint bottom{640, 650};
    calibration.next(seat.at(bottom, false));
    EXPECT_EQ(calibration.next(seat.at(bottom, true)), PointerCalibration::Event::Refused);
    EXPECT_EQ(calibration.misfire(), Misfire::WrongSide);
    EXPECT_STRNE(misfireReason(calibration.misfire()), "");
    EXPECT_EQ(calibration.point(), 1);
    EXPECT_EQ(shootAtTarget(calibration, seat), PointerCalibration::Event::Taken);
    EXPECT_EQ(calibration.point(), 2);
}

}  // namespace

namespace {

// Turned round the tangent repeats: at 180 degrees it would point at the
// middle again. Away from the screen is off it, on either axis.
TEST(PointerAim, PointingAwayFromTheScreenIsOffIt) {
    const PointerExtent extent{1920, 1080};
    const Seat seat{extent};
    const PointerAim aim(seat.fit(), AimCentre{seat.centreYaw, seat.centrePitch}, false);
    const auto onOutput = [&](double yawOff, double pitchOff) {
        PointerAim copy = aim;
        const PointerPoint at =
            copy.aim(seat.centreYaw + yawOff, seat.centrePitch + pitchOff, 0.0).raw;
        return at.x >= 0 && at.x < extent.width && at.y >= 0 && at.y < extent.height;
    };
    const struct {
        double yaw;
        double pitch;
        bool on;
    } cases[] = {
        {0.0, 0.0, true},      {15.0, -8.0, true},  {180.0, 0.0, false}, {-180.0, 0.0, false},
        {160.0, 0.0, false},   {200.0, 0.0, false}, {0.0, 180.0, false}, {0.0, -180.0, false},
        {180.0, 180.0, false}, {360.0, 0.0, true},  {90.0, 0.0, false},  {-95.0, 0.0, false},
        {0.0, 100.0, false},   {540.0, 0.0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(onOutput(c.yaw, c.pitch), c.on) << "yaw +" << c.yaw << ", pitch +" << c.pitch;
}

}  // namespace
