/*
 * Sorts a colour into named classes by fixed limits on its red, green and blue values, and gives
 * each class a printable name.
 */
#include "support/colour_class.h"

namespace screen {

// Limits are inclusive, and the gaps between them keep classes apart: the two blues split on
// green, at most 150 against at least 160. (30, 110, 230) is TargetBlue, with b - r = 200.
bool matches(ColourClass colourClass, Rgb colour) {
    const int r = colour.r;
    const int g = colour.g;
    const int b = colour.b;
    switch (colourClass) {
        case ColourClass::TargetBlue: return b >= 130 && r <= 90 && g <= 150 && b - r >= 100;
        case ColourClass::TargetGold: return r >= 200 && g >= 150 && g <= 230 && b <= 80;
        case ColourClass::CrosshairRed: return r >= 150 && g <= 80 && b <= 80;
        case ColourClass::CrosshairBlue: return b >= 200 && g >= 160 && g <= 225 && r <= 80;
        case ColourClass::TextBlack: return r <= 64 && g <= 64 && b <= 64;
        case ColourClass::White: return r >= 235 && g >= 235 && b >= 235;
    }
    return false;
}

std::string_view nameOf(ColourClass colourClass) {
    switch (colourClass) {
        case ColourClass::TargetBlue: return "target-blue";
        case ColourClass::TargetGold: return "target-gold";
        case ColourClass::CrosshairRed: return "crosshair-red";
        case ColourClass::CrosshairBlue: return "crosshair-blue";
        case ColourClass::TextBlack: return "text-black";
        case ColourClass::White: return "white";
    }
    return "unknown";
}

}  // namespace screen
