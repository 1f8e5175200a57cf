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
    return PointerPoint{static_cast<int>(std::lround(spot.x * (extent_.width - 1))),
                        static_cast<int>(std::lround(spot.y * (extent_.height - 1)))};
}

const char* PointerCalibration::pointName() const { return kSpots[point_].name; }

AimCentre PointerCalibration::centre() const {
    return shots_.empty() ? AimCentre{} : AimCentre{shots_.front().yaw, shots_.front().pitch};
}

PointerCalibration::Event PointerCalibration::next(const BoardReading& reading) {
    if (!reading.firePressed) {
        armed_ = true;
        return Event::Waiting;
    }
    if (!armed_) return Event::Waiting;
    armed_ = false;

    // The shot's target is the pointer's own place, where the player saw it.
    const PointerPoint at = target();
    const CalibrationShot shot{at.x + 0.5, at.y + 0.5, reading.yaw, reading.pitch};
    if (point_ == 0) {
        shots_.assign(1, shot);
        point_ = 1;
        return Event::Taken;
    }
    misfire_ = judgeCalibrationShot(shots_, shot, screenOf(extent_));
    if (misfire_ != Misfire::None) return Event::Refused;
    shots_.push_back(shot);
    if (point_ + 1 < kPoints) {
        ++point_;
        return Event::Taken;
    }
    const std::optional<AimFit> fit = fitAim(shots_);
    point_ = 0;
    if (!fit) return Event::NoFit;
    fit_ = *fit;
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
