/*
 * Turns yaw and pitch into a place on the output through a fit around a centre reading, and
 * rescales such fits between an output's units and fractions of its extent. With smoothing on,
 * each reading is placed twice, as read and filtered.
 */
#include "pointer_aim.h"

namespace {

TangentAxis scaled(TangentAxis axis, double by) {
    // Both fields are measured in the output's units, so both scale; the angle does not. At width
    // 1920 a footPixel of 960 becomes 0.5.
    axis.pixelsPerTangent *= by;
    axis.footPixel *= by;
    return axis;
}

}  // namespace

AimFit fitInFractions(const AimFit& fit, PointerExtent extent) {
    return AimFit{scaled(fit.horizontal, 1.0 / extent.width),
                  scaled(fit.vertical, 1.0 / extent.height)};
}

AimFit fitInUnits(const AimFit& fractions, PointerExtent extent) {
    return AimFit{scaled(fractions.horizontal, extent.width),
                  scaled(fractions.vertical, extent.height)};
}

PointerAim::PointerAim(const AimFit& fitInUnits, AimCentre centre, bool smooth)
    : fit_(fitInUnits), centre_(centre) {
    if (smooth) {
        yawFilter_.emplace(kAimSmoothingMinCutoff, kAimSmoothingBeta, kAimSmoothingSpeedCutoff);
        pitchFilter_.emplace(kAimSmoothingMinCutoff, kAimSmoothingBeta, kAimSmoothingSpeedCutoff);
    }
}

PointerPoint PointerAim::place(double yaw, double pitch) const {
    const FittedAimModel model(fit_, centre_.yaw, centre_.pitch);
    return PointerPoint{model.screenX(yaw), model.screenY(pitch)};
}

AimedAt PointerAim::aim(double yaw, double pitch, double seconds) {
    AimedAt aimed;
    aimed.raw = place(yaw, pitch);
    // The two filters are made together or not at all, so testing one covers both. They smooth the
    // angles, before the fit is applied.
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
