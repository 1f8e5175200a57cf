#include "pointer_aim.h"

#include <cmath>
#include <numbers>

namespace boardsim {
namespace {

constexpr double kViewDistance = 0.75;
constexpr double kPhysicalWidth = 0.35;
constexpr double kPhysicalHeight = 0.2;
constexpr double kHalfWidthPixels = 640.0;
constexpr double kHalfHeightPixels = 360.0;

// Pixels away from the middle of the window per unit of the tangent.
constexpr double kPixelsPerTangentX = kViewDistance / (kPhysicalWidth / 2.0) * kHalfWidthPixels;
constexpr double kPixelsPerTangentY = kViewDistance / (kPhysicalHeight / 2.0) * kHalfHeightPixels;

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

}  // namespace

boardemu::RecordFields aimAtPixel(int x, int y) {
    boardemu::RecordFields fields;
    fields.yaw = degrees(std::atan((kHalfWidthPixels - x) / kPixelsPerTangentX));
    fields.pitch = degrees(std::atan((kHalfHeightPixels - y) / kPixelsPerTangentY));
    return fields;
}

}  // namespace boardsim
