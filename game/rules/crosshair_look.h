#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "colour_vision.h"
#include "sprite_geometry.h"

// How a player's crosshair is drawn. The default is the game's own picture
// at 96 x 96; whatever the look, it is centred on the aimed point, where the
// shot is judged.
enum class CrosshairStyle {
    Picture,  // the game's picture (crosshair_red.png, the second player's crosshair_blue.png)
    Cross,    // two lines across the box
    Circle,   // a ring inside the box
    Dot,      // a filled disc a quarter of the box across
    None,     // nothing: the shot still lands where the board points
    File,     // a PNG picture of the player's own
};

inline constexpr int kLeastCrosshairSize = 8;
inline constexpr int kMostCrosshairSize = 512;

struct CrosshairLook {
    CrosshairStyle style = CrosshairStyle::Picture;
    std::string file;            // the PNG of CrosshairStyle::File
    std::optional<Rgb8> colour;  // none: the player's own (pictures: their own colours)
    int size = kCrosshairSize;   // side of its box in pixels of the 1280 x 720 picture
    friend bool operator==(const CrosshairLook&, const CrosshairLook&) = default;
};

// Whether the look is drawn with lines and discs rather than a picture.
inline bool isShape(const CrosshairLook& look) {
    return look.style == CrosshairStyle::Cross || look.style == CrosshairStyle::Circle ||
           look.style == CrosshairStyle::Dot;
}

// "picture", "cross", "circle", "dot", "none", or else the path of a PNG
// file. False, with `problem` set, for a path that names no file.
bool parseCrosshairStyle(const std::string& text, CrosshairLook& look, std::string& problem);

// A player's choice as the command line and the settings give it: each sets
// its part of `look` and answers empty, or answers why `text` is refused
// ("wants ..., not <text>") and leaves `look` alone.
std::string setCrosshairStyle(const std::string& text, CrosshairLook& look);
std::string setCrosshairColour(const std::string& text, CrosshairLook& look);  // parseColour
std::string setCrosshairSize(const std::string& text, CrosshairLook& look);    // 8 to 512

// "#RRGGBB" or "RRGGBB" (hexadecimal), or one of the names black, white,
// red, green, blue, yellow, cyan, magenta, orange, sky-blue.
std::optional<Rgb8> parseColour(std::string_view text);

// The styles' names as --help and the errors list them.
inline constexpr const char* kCrosshairStyleNames = "picture, cross, circle, dot, none";
