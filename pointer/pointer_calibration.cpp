/*
 * Asks for one shot at each of five spots and gathers them in round_ until they give a fit. The
 * calibration rule judges each shot; the code here supplies the target, detects the press of fire
 * and moves point_ on. Only next() changes that index, so target() and pointName() then describe
 * the spot to ask for.
 */
#include "pointer_calibration.h"

#include <array>
#include <cmath>
#include <optional>

#include "output_aim.h"

namespace {

// Fractions of the extent: the middle, then near the top, bottom, left and
// right edges, as far in as the game's own targets are.
struct Spot {
    double x;
    double y;
    const char* name;
};
constexpr double kEdge = 0.09;
// The order counts: point_ indexes this table, and centre() takes the round's first shot as the
// one at the middle.
constexpr std::array<Spot, PointerCalibration::kPoints> kSpots{{
    {0.5, 0.5, "the middle"},
    {0.5, kEdge, "near the top edge"},
    {0.5, 1.0 - kEdge, "near the bottom edge"},
    {kEdge, 0.5, "near the left edge"},
    {1.0 - kEdge, 0.5, "near the right edge"},
}};

}  // namespace

PointerCalibration::PointerCalibration(PointerExtent extent) : extent_(extent) {}

PointerPoint PointerCalibration::target() const {
    const Spot& spot = kSpots[point_];
    // Scaling by the last index keeps the target inside the extent: at width 1920, 0.5 gives
    // 959.5, rounded to 960, and 0.09 gives 172.71, rounded to 173.
    return PointerPoint{static_cast<int>(std::lround(spot.x * (extent_.width - 1))),
                        static_cast<int>(std::lround(spot.y * (extent_.height - 1)))};
}

const char* PointerCalibration::pointName() const { return kSpots[point_].name; }

AimCentre PointerCalibration::centre() const {
    const std::vector<CalibrationShot>& shots = round_.shots;
    return shots.empty() ? AimCentre{} : AimCentre{shots.front().yaw, shots.front().pitch};
}

PointerCalibration::Event PointerCalibration::next(const BoardReading& reading) {
    if (!reading.firePressed) {
        armed_ = true;
        return Event::Waiting;
    }
    // Fire already held when calibration begins takes no shot, nor does fire still held from the
    // shot before.
    if (!armed_) return Event::Waiting;
    armed_ = false;

    // The shot's target is the pointer's own place, where the player saw it.
    const PointerPoint at = target();
    // The half moves the shot to the middle of its unit: target 960 is recorded as 960.5.
    const CalibrationShot shot{at.x + 0.5, at.y + 0.5, reading.yaw, reading.pitch};
    const CalibrationOutcome outcome = takeCalibrationShot(round_, point_, shot, screenOf(extent_));
    // A step past the last spot wraps to the middle (5 % 5 = 0), so the index stays within kSpots.
    point_ = stepAfter(outcome, point_) % kPoints;
    switch (outcome) {
        case CalibrationOutcome::CentreTaken:
        case CalibrationOutcome::Taken: return Event::Taken;
        case CalibrationOutcome::Refused: return Event::Refused;
        case CalibrationOutcome::CentreAgain: return Event::CentreAgain;
        case CalibrationOutcome::FitFailed: return Event::NoFit;
        case CalibrationOutcome::Fitted: break;
    }
    return Event::Done;
}

const char* misfireReason(Misfire misfire) {
    switch (misfire) {
        case Misfire::WrongSide: return "it points on the other side of the middle";
        case Misfire::TooClose: return "it points too near the middle";
        case Misfire::OffTarget: return "it points beside the pointer";
        case Misfire::Disagrees: return "it does not agree with the opposite point";
        case Misfire::None: break;
    }
    return "";
}
