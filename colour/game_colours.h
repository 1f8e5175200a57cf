#pragma once

#include <array>

#include "colour_vision.h"

// The colours of the game's pictures and marks, for the asset generator,
// the scenes and the test that holds them apart for every colour vision.

// Each player's crosshair and texts. Player 2's sky blue differs from
// player 1's red by a CIEDE2000 difference above 50 for typical vision,
// protanopia, deuteranopia and tritanopia alike (red against the former
// green fell to 2 under deuteranopia).
inline constexpr std::array<Rgb8, 2> kPlayerColours{{{220, 0, 0}, {0, 190, 250}}};

// The target's rings from the outside in; its white rings are the background's.
inline constexpr Rgb8 kTargetOuterBlue{0, 60, 160};
inline constexpr Rgb8 kTargetInnerBlue{30, 110, 230};
inline constexpr Rgb8 kTargetGold{255, 200, 0};

inline constexpr Rgb8 kBackgroundWhite{255, 255, 255};
inline constexpr Rgb8 kTextBlack{0, 0, 0};
// The notices of a board away and of a shot not taken.
inline constexpr Rgb8 kNoticeRed{255, 0, 0};
