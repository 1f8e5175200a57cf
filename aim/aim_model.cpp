/*
 * Turns yaw and pitch into window pixels through a tangent projection, and pixels back into
 * angles. Both axes share project and unproject, differing only in the centre, physical size and
 * pixel size they pass. Rounding to whole pixels comes last, in screenX and screenY; yawAt and
 * pitchAt take fractional pixels.
 */
#include "aim_model.h"

#include <cmath>
#include <limits>

namespace {

// One axis. The operations run in this order on purpose: the same order gives
// the same rounding, so a reading maps to the same pixel on every build.
double project(double angle, double centreAngle, double viewDistance, double physicalSize,
               double pixelSize) {
    const double half = pixelSize / 2.0;
    double radians = (angle - centreAngle) * 3.141592653589793;
    radians = radians / 180.0;
    // With viewDistance 0.75, physicalSize 0.35 and pixelSize 1280, 5 degrees gives 0.0656, then
    // 0.375, then 239.97 pixels, so the point is 640 - 239.97 = 400.03.
    double offset = std::tan(radians) * viewDistance;
    offset = offset / (physicalSize / 2.0);
    offset = offset * (pixelSize / 2.0);
    return half - offset;
}

// The inverse of project: the angle whose point is `pixel`.
double unproject(double pixel, double centreAngle, double viewDistance, double physicalSize,
                 double pixelSize) {
    const double half = pixelSize / 2.0;
    const double tangent = (half - pixel) / (viewDistance / (physicalSize / 2.0) * half);
    return centreAngle + std::atan(tangent) * 180.0 / 3.141592653589793;
}

}  // namespace

AimModel::AimModel(double viewDistance, double physicalWidth, double physicalHeight,
                   double centreYaw, double centrePitch, double pixelWidth, double pixelHeight)
    : centreYaw(centreYaw),
      centrePitch(centrePitch),
      viewDistance(viewDistance),
      physicalWidth(physicalWidth),
      physicalHeight(physicalHeight),
      pixelWidth(pixelWidth),
      pixelHeight(pixelHeight) {}

std::int32_t AimModel::screenX(double yaw) const {
    return truncateToInt32(project(yaw, centreYaw, viewDistance, physicalWidth, pixelWidth));
}

std::int32_t AimModel::screenY(double pitch) const {
    return truncateToInt32(project(pitch, centrePitch, viewDistance, physicalHeight, pixelHeight));
}

double AimModel::yawAt(double x) const {
    return unproject(x, centreYaw, viewDistance, physicalWidth, pixelWidth);
}

double AimModel::pitchAt(double y) const {
    return unproject(y, centrePitch, viewDistance, physicalHeight, pixelHeight);
}

std::int32_t truncateToInt32(double value) {
    // Both bounds lie one past the range, since truncation still brings 2147483647.9 and
    // -2147483648.9 inside it. Casting a double beyond them would be undefined behaviour.
    constexpr double kBeyondMax = 2147483648.0;  // 2^31
    constexpr double kBelowMin = -2147483649.0;  // -2^31 - 1
    // NaN compares false with both bounds, so it must be caught before the cast.
    if (std::isnan(value)) return 0;
    if (value >= kBeyondMax) return std::numeric_limits<std::int32_t>::max();
    if (value <= kBelowMin) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
