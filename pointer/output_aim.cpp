#include "output_aim.h"

#include <cmath>

ScreenExtent screenOf(PointerExtent extent) {
    return ScreenExtent{static_cast<double>(extent.width), static_cast<double>(extent.height)};
}

AimFit fitInFractions(const AimFit& fit, PointerExtent extent) {
    return fitInFractions(fit, screenOf(extent));
}

AimFit fitInUnits(const AimFit& fractions, PointerExtent extent) {
    return fitInUnits(fractions, screenOf(extent));
}

PointerAim::PointerAim(const AimFit& fitInUnits, AimCentre centre, bool smooth)
    : fit_(fitInUnits), centre_(centre) {
    if (smooth) {
        yawFilter_.emplace(kAimSmoothingMinCutoff, kAimSmoothingBeta, kAimSmoothingSpeedCutoff);
        pitchFilter_.emplace(kAimSmoothingMinCutoff, kAimSmoothingBeta, kAimSmoothingSpeedCutoff);
    }
}

namespace {

// A right angle or more from where the screen is seen square-on points
// away from it, wherever the tangent, which repeats every half turn, would
// put it: turned round, the board is not aimed at the middle.
bool pointsAway(const TangentAxis& axis, double delta) {
    return std::abs(std::remainder(delta - axis.footAngle, 360.0)) >= 90.0;
}

}  // namespace

PointerPoint PointerAim::place(double yaw, double pitch) const {
    if (pointsAway(fit_.horizontal, yaw - centre_.yaw) ||
        pointsAway(fit_.vertical, pitch - centre_.pitch))
        return kAway;
    const FittedAimModel model(fit_, centre_.yaw, centre_.pitch);
    return PointerPoint{model.screenX(yaw), model.screenY(pitch)};
}

AimedAt PointerAim::aim(double yaw, double pitch, double seconds) {
    AimedAt aimed;
    aimed.raw = place(yaw, pitch);
    aimed.shown =
        yawFilter_ ? place(yawFilter_->filter(yaw, seconds), pitchFilter_->filter(pitch, seconds))
                   : aimed.raw;
    return aimed;
}

void PointerAim::recentre(double yaw, double pitch) {
    centre_ = AimCentre{yaw, pitch};
    resetSmoothing();
}

void PointerAim::resetSmoothing() {
    if (yawFilter_) yawFilter_->reset();
    if (pitchFilter_) pitchFilter_->reset();
}
