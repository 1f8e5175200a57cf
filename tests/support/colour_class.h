#pragma once

#include <string_view>

#include "support/rgb_image.h"

namespace screen {

// The colours a screenshot of the game is judged by. The classes are
// disjoint, and wide enough to take in the game's drawing but not the
// blends at anti-aliased edges: the crosshair is pure-ish red (the second
// player's sky blue), the target's
// rings blue with a gold bull's-eye, text black, the background white.
enum class ColourClass {
    TargetBlue,     // both blue rings of the target, e.g. (0, 60, 160), (30, 110, 230)
    TargetGold,     // the bull's-eye, e.g. (255, 200, 0)
    CrosshairRed,   // e.g. (220, 0, 0)
    CrosshairBlue,  // the second player's sky blue, e.g. (0, 190, 250)
    TextBlack,      // the core of black text
    White,          // the cleared background and the target's white rings
};

bool matches(ColourClass colourClass, Rgb colour);

std::string_view nameOf(ColourClass colourClass);

}  // namespace screen
