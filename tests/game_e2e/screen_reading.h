#pragma once

#include <optional>

#include "support/rgb_image.h"

// Where the game's two pictures are in a screenshot. Both are found by their
// colours: the target by its blue rings, the crosshair by its red lines.
// Pure functions; any thread.

struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
};

// The target's picture, 128 x 128 where it lies wholly in the window; nothing
// when no target is shown.
std::optional<screen::Box> findTarget(const screen::RgbImage& shot);

// The middle of the target's picture, in the coordinates the aim model uses
// (left + 64, top + 64 for a target wholly in the window).
std::optional<ScreenPoint> targetCentre(const screen::RgbImage& shot);

// The middle of the crosshair's picture: the point it marks.
std::optional<ScreenPoint> crosshairCentre(const screen::RgbImage& shot);

// True when the target's picture covers exactly the 128 x 128 square whose
// top-left corner is (left, top).
bool targetShownAt(const screen::RgbImage& shot, int left, int top);

double distanceBetween(const ScreenPoint& a, const ScreenPoint& b);
