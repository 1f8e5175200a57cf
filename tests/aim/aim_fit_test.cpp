// The fitted aim: five calibration shots from players at many screens and
// seats, up to boardsim's limits. Without noise the fit finds each seat
// exactly; with a shaky hand its error stays bounded and no shot of a real
// seat is refused; shots that cannot give a fit are refused, and the judge
// of single shots names misfires.
#include "aim_fit.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double kWidth = 1280.0;
constexpr double kHeight = 720.0;
constexpr ScreenExtent kScreen{kWidth, kHeight};

// The middles of the calibration targets: centre, top, bottom, left, right.
const CalibrationShot kTargets[] = {
    {640, 360, 0, 0}, {640, 64, 0, 0}, {640, 656, 0, 0}, {64, 360, 0, 0}, {1216, 360, 0, 0}};

// Where a player's screen lies: its half-angles seen square-on from its
// middle, and how far (degrees) its middle lies off the line square to it.
struct Seat {
    const char* name;
    double halfYaw, halfPitch, offsetYaw, offsetPitch;
};

void PrintTo(const Seat& c, std::ostream* out) { *out << c.name; }

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// boardsim --follow-mouse without --screen aims as the fixed seat at a
// 1280 x 720 screen (2742.857 and 2700 pixels away), on the pointer's pixel.
// On a 3840 x 2160 screen the game's window is three times as large, so the
// player sits a third as far away in window pixels, square-on to the
// window's pixel (213.3, 120) instead of its middle.
Seat threeTimesTheScreen() {
    return Seat{"3840 x 2160 screen with boardsim's fixed seat",
                degrees(std::atan(640.0 / (2742.857 / 3.0))),
                degrees(std::atan(360.0 / (2700.0 / 3.0))), -degrees(std::atan(1280.0 / 2742.857)),
                -degrees(std::atan(720.0 / 2700.0))};
}

const Seat kSeats[] = {
    {"the game's fixed seat", 13.13, 7.59, 0.0, 0.0},
    {"wide screen, middle 4 degrees left", 22.0, 13.0, 4.0, 0.0},
    {"wide screen, off left and below", 22.0, 13.0, 4.0, -3.0},
    {"projector, off to the right and up", 30.0, 18.0, -12.0, 6.0},
    {"small screen far away", 6.0, 3.4, 0.0, 1.5},
    {"close and far off to the side", 35.0, 22.0, 20.0, 0.0},
};

// Screens seen askew, and boardsim's --screen up to its limits (half-angles
// below 80 degrees, offsets to 45), whose two halves a single scale does not
// describe.
const Seat kAskewSeats[] = {
    {"boardsim --screen 30,17,30,0", 30.0, 17.0, 30.0, 0.0},
    {"boardsim --screen 40,20,20,0", 40.0, 20.0, 20.0, 0.0},
    threeTimesTheScreen(),
    {"widest, middle far left and up", 79.9, 79.9, 45.0, 45.0},
    {"widest, middle far right and down", 79.9, 79.9, -45.0, -45.0},
    {"widest, seen square-on", 79.9, 79.9, 0.0, 0.0},
    {"narrow and tall, far askew", 10.0, 60.0, -45.0, 30.0},
    {"wide and flat, far askew", 70.0, 8.0, 45.0, -45.0},
};

// The middle of a whole pixel as the truncation toward zero makes them:
// [x, x + 1) right of zero, (x - 1, x] left of it.
double middleOf(int pixel) { return pixel >= 0 ? pixel + 0.5 : pixel - 0.5; }

// The angle, from the reading at the middle of the window, that points at
// `pixel`: worked out from the seat, not through the code under test.
double turnTo(double pixel, double pixels, double half, double offset) {
    const double fromMiddle = (pixels / 2.0 - pixel) / (pixels / 2.0);
    return degrees(std::atan(std::tan(radians(offset)) + fromMiddle * std::tan(radians(half)))) -
           offset;
}

CalibrationShot shotFrom(const Seat& seat, const CalibrationShot& target, double centreYaw,
                         double centrePitch) {
    CalibrationShot shot = target;
    shot.yaw = centreYaw + turnTo(target.targetX, kWidth, seat.halfYaw, seat.offsetYaw);
    shot.pitch = centrePitch + turnTo(target.targetY, kHeight, seat.halfPitch, seat.offsetPitch);
    return shot;
}

std::vector<CalibrationShot> fiveShots(const Seat& seat, double centreYaw = 12.34,
                                       double centrePitch = -5.67) {
    std::vector<CalibrationShot> shots;
    for (const CalibrationShot& target : kTargets)
        shots.push_back(shotFrom(seat, target, centreYaw, centrePitch));
    return shots;
}

// Pixels checked after a fit: the window's corners, its edges' middles,
// the corner targets' middles and points in between.
std::vector<std::pair<double, double>> checkedPixels() {
    std::vector<std::pair<double, double>> pixels;
    for (double x : {0.0, 64.0, 320.0, 640.0, 901.0, 1216.0, 1279.0})
        for (double y : {0.0, 64.0, 200.0, 360.0, 555.0, 656.0, 719.0}) pixels.emplace_back(x, y);
    return pixels;
}

// The largest distance, in pixels, between where `model` puts a reading and
// where the player pointed with it.
double largestError(const FittedAimModel& model, const Seat& seat, double centreYaw,
                    double centrePitch) {
    double largest = 0.0;
    for (const auto& [x, y] : checkedPixels()) {
        const double yaw = centreYaw + turnTo(x, kWidth, seat.halfYaw, seat.offsetYaw);
        const double pitch = centrePitch + turnTo(y, kHeight, seat.halfPitch, seat.offsetPitch);
        const AimFit& fit = model.fit();
        const double dx = fit.horizontal.pixelAt(yaw - centreYaw) - x;
        const double dy = fit.vertical.pixelAt(pitch - centrePitch) - y;
        largest = std::max(largest, std::hypot(dx, dy));
    }
    return largest;
}

void expectTheSeatExactly(const Seat& seat) {
    const std::optional<AimFit> fit = fitAim(fiveShots(seat));
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->horizontal.pixelsPerTangent, 640.0 / std::tan(radians(seat.halfYaw)), 1e-6);
    EXPECT_NEAR(fit->vertical.pixelsPerTangent, 360.0 / std::tan(radians(seat.halfPitch)), 1e-6);
    EXPECT_NEAR(fit->horizontal.footAngle, -seat.offsetYaw, 1e-9);
    EXPECT_NEAR(fit->vertical.footAngle, -seat.offsetPitch, 1e-9);
    EXPECT_LT(largestError(FittedAimModel(*fit, 12.34, -5.67), seat, 12.34, -5.67), 1e-6);

    // aimFitForScreen describes the same seat.
    const AimFit described = aimFitForScreen(seat.halfYaw, seat.halfPitch, seat.offsetYaw,
                                             seat.offsetPitch, kWidth, kHeight);
    EXPECT_NEAR(described.horizontal.footPixel, fit->horizontal.footPixel, 1e-6);
    EXPECT_NEAR(described.vertical.footPixel, fit->vertical.footPixel, 1e-6);
}

void expectNoMisfire(const std::vector<CalibrationShot>& shots) {
    for (std::size_t taken = 1; taken < shots.size(); ++taken) {
        const std::span<const CalibrationShot> accepted(shots.data(), taken);
        EXPECT_EQ(judgeCalibrationShot(accepted, shots[taken], kScreen), Misfire::None)
            << "shot " << taken;
    }
}

class AimFitSeats : public testing::TestWithParam<Seat> {};

TEST_P(AimFitSeats, ExactShotsGiveTheSeatExactly) { expectTheSeatExactly(GetParam()); }

TEST_P(AimFitSeats, AShakyHandGivesABoundedError) {
    const Seat& seat = GetParam();
    // Readings come in hundredths; a hand shakes by a few of them.
    std::mt19937 random(7);
    std::normal_distribution<double> shake(0.0, 0.05);
    for (int round = 0; round < 20; ++round) {
        std::vector<CalibrationShot> shots = fiveShots(seat);
        for (CalibrationShot& shot : shots) {
            shot.yaw = std::round((shot.yaw + shake(random)) * 100.0) / 100.0;
            shot.pitch = std::round((shot.pitch + shake(random)) * 100.0) / 100.0;
        }
        const std::optional<AimFit> fit = fitAim(shots);
        ASSERT_TRUE(fit) << "round " << round;
        // 0.05 degrees is up to 2 pixels at the edge targets of the
        // smallest screen (110 pixels a degree); the fit may not blow it up.
        const FittedAimModel model(*fit, shots[0].yaw, shots[0].pitch);
        const double pixelsPerDegree = 640.0 / seat.halfYaw;
        EXPECT_LT(largestError(model, seat, 12.34, -5.67), 0.25 * pixelsPerDegree + 12.0)
            << "round " << round;
    }
}

TEST_P(AimFitSeats, NoExactShotIsAMisfire) { expectNoMisfire(fiveShots(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Seats, AimFitSeats, testing::ValuesIn(kSeats), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// The largest pixels per degree of `seat` anywhere in the window: where
// it sees the window most askew, a degree covers the most pixels.
double steepestPixelsPerDegree(const Seat& seat) {
    const auto steepest = [](double pixels, double half, double offset) {
        const double distance = (pixels / 2.0) / std::tan(radians(half));
        const double foot = pixels / 2.0 + distance * std::tan(radians(offset));
        const double farthest = std::max(std::abs(foot), std::abs(pixels - foot)) / distance;
        return distance * (1.0 + farthest * farthest) * radians(1.0);
    };
    return std::max(steepest(kWidth, seat.halfYaw, seat.offsetYaw),
                    steepest(kHeight, seat.halfPitch, seat.offsetPitch));
}

class AskewSeats : public testing::TestWithParam<Seat> {};

TEST_P(AskewSeats, ExactShotsGiveTheSeatExactly) { expectTheSeatExactly(GetParam()); }

TEST_P(AskewSeats, NoExactShotIsAMisfire) { expectNoMisfire(fiveShots(GetParam())); }

// The game judges every real, shaky shot: none may be refused, and the fit
// may not blow the shake up beyond what the steepest part of the window
// makes of it.
TEST_P(AskewSeats, AShakyHandIsNeverRefusedAndGivesABoundedError) {
    const Seat& seat = GetParam();
    std::mt19937 random(7);
    std::normal_distribution<double> shake(0.0, 0.05);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<CalibrationShot> shots = fiveShots(seat);
        for (CalibrationShot& shot : shots) {
            shot.yaw = std::round((shot.yaw + shake(random)) * 100.0) / 100.0;
            shot.pitch = std::round((shot.pitch + shake(random)) * 100.0) / 100.0;
        }
        expectNoMisfire(shots);
        const std::optional<AimFit> fit = fitAim(shots);
        ASSERT_TRUE(fit);
        const FittedAimModel model(*fit, shots[0].yaw, shots[0].pitch);
        EXPECT_LT(largestError(model, seat, 12.34, -5.67),
                  0.25 * steepestPixelsPerDegree(seat) + 12.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, AskewSeats, testing::ValuesIn(kAskewSeats), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(AimFit, ShotsThatCannotGiveAnAimAreRefused) {
    const std::vector<CalibrationShot> good = fiveShots(kSeats[1]);
    const struct {
        const char* what;
        std::function<void(std::vector<CalibrationShot>&)> change;
    } cases[] = {
        {"every shot at the centre reading",
         [](auto& shots) {
             for (auto& shot : shots) shot.yaw = shots[0].yaw, shot.pitch = shots[0].pitch;
         }},
        {"left and right alike", [](auto& shots) { shots[4].yaw = shots[3].yaw; }},
        {"top and bottom at the centre reading",
         [](auto& shots) { shots[1].pitch = shots[2].pitch = shots[0].pitch; }},
        {"left and right swapped", [](auto& shots) { std::swap(shots[3].yaw, shots[4].yaw); }},
        {"the centre only", [](auto& shots) { shots.resize(1); }},
        {"no shot at all", [](auto& shots) { shots.clear(); }},
    };
    for (const auto& c : cases) {
        std::vector<CalibrationShot> shots = good;
        c.change(shots);
        EXPECT_FALSE(fitAim(shots)) << c.what;
    }
}

TEST(AimFit, MisfiresAreNamed) {
    const std::vector<CalibrationShot> shots = fiveShots(kSeats[1]);
    const CalibrationShot& centre = shots[0];
    const auto at = [&](std::size_t target, double yaw, double pitch) {
        CalibrationShot shot = kTargets[target];
        shot.yaw = centre.yaw + yaw;
        shot.pitch = centre.pitch + pitch;
        return shot;
    };
    const struct {
        const char* what;
        std::size_t taken;  // shots accepted before, from the centre on
        CalibrationShot shot;
        Misfire expected;
    } cases[] = {
        {"top target, pointed below the centre", 1, at(1, 0.0, -10.0), Misfire::WrongSide},
        {"left target, pointed right", 3, at(3, -19.0, 0.0), Misfire::WrongSide},
        {"right target, pointed left", 4, at(4, 19.0, 0.0), Misfire::WrongSide},
        {"bottom target, a hair below the centre", 2, at(2, 0.0, -0.5), Misfire::TooClose},
        {"right target, fired at the centre", 4, at(4, 0.0, 0.0), Misfire::TooClose},
        {"top target, far to the side", 1, at(1, 8.0, 10.7), Misfire::OffTarget},
        {"left target, well above it", 3, at(3, 19.4, 5.0), Misfire::OffTarget},
        {"bottom target, half as far as the top one", 2, at(2, 0.0, -5.0), Misfire::Disagrees},
        // Twice as far is a seat 38 degrees off to the side; a tenth as far
        // is none: it would have to be seen more than 80 degrees askew.
        {"right target, twice as far as the left one", 4, at(4, -38.0, 0.0), Misfire::None},
        {"right target, a tenth as far as the left one", 4, at(4, -2.0, 0.0), Misfire::Disagrees},
        {"left target, behind the player", 3, at(3, 170.0, 0.0), Misfire::Disagrees},
        {"left target, as far as the widest screen allows", 3, at(3, 121.0, 0.0), Misfire::None},
        {"top target, a little beside it", 1, at(1, 1.0, 10.7), Misfire::None},
    };
    for (const auto& c : cases) {
        const std::span<const CalibrationShot> accepted(shots.data(), c.taken);
        EXPECT_EQ(judgeCalibrationShot(accepted, c.shot, kScreen), c.expected) << c.what;
    }
}

TEST(FittedAimModel, TheInverseAimsAtEveryPixel) {
    const FittedAimModel model(aimFitForScreen(22.0, 13.0, 4.0, -3.0, kWidth, kHeight), 12.34,
                               -5.67);
    for (int x = -50; x < 1330; ++x)
        EXPECT_EQ(model.screenX(model.yawAt(middleOf(x))), x) << "x " << x;
    for (int y = -50; y < 770; ++y)
        EXPECT_EQ(model.screenY(model.pitchAt(middleOf(y))), y) << "y " << y;
    // Up and left are larger angles, as the board reports them.
    EXPECT_GT(model.yawAt(0), model.yawAt(1279));
    EXPECT_GT(model.pitchAt(0), model.pitchAt(719));
}

}  // namespace
