#pragma once

#include <cstdint>
#include <optional>

#include "match_aim.h"

// The aim of the board in play: chosen and built once, when the match starts
// (the fitted one when the fit is made, for its preview), and the point of
// the last reading as read, where a shot is judged, kept apart from the
// crosshair, which may show a smoothed one.
struct MatchAiming {
    std::optional<MatchAim> aim;
    std::optional<AngleSmoothing> smoothing;  // with GameOptions::smoothing only
    std::int32_t shotX = 0;                   // crosshair corner of the raw point, window pixels
    std::int32_t shotY = 0;
};
