#include "screen_reading.h"

#include <cmath>

#include "support/image_queries.h"

namespace {

// Fewer pixels than this are stray blends at the edges of other pictures.
constexpr long kSmallestTarget = 400;
// Pieces of a target's rings cut by a crosshair still hold hundreds.
constexpr long kSmallestTargetPiece = 50;
constexpr long kSmallestCrosshair = 150;
constexpr int kTargetSize = 128;

ScreenPoint middleOf(const screen::Box& box) {
    return ScreenPoint{box.left + box.width / 2.0, box.top + box.height / 2.0};
}

}  // namespace

std::optional<screen::Box> findTarget(const screen::RgbImage& shot) {
    // Where the two players' crosshairs cross, their edges blend into a few
    // pixels of the target's blue, which would stretch its box.
    const screen::ColourRegion blue =
        screen::findColourPieces(shot, screen::ColourClass::TargetBlue, kSmallestTargetPiece);
    if (blue.pixelCount < kSmallestTarget) return std::nullopt;
    return blue.bounds;
}

std::optional<ScreenPoint> targetCentre(const screen::RgbImage& shot) {
    const std::optional<screen::Box> target = findTarget(shot);
    if (!target) return std::nullopt;
    return middleOf(*target);
}

std::optional<ScreenPoint> crosshairCentre(const screen::RgbImage& shot) {
    const screen::ColourRegion red = screen::findColour(shot, screen::ColourClass::CrosshairRed);
    if (red.pixelCount < kSmallestCrosshair) return std::nullopt;
    return middleOf(red.bounds);
}

bool targetShownAt(const screen::RgbImage& shot, int left, int top) {
    const std::optional<screen::Box> target = findTarget(shot);
    return target && *target == screen::Box{left, top, kTargetSize, kTargetSize};
}

double distanceBetween(const ScreenPoint& a, const ScreenPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
