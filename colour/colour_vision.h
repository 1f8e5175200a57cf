#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// An sRGB colour as the game draws it, 0 to 255 per channel.
struct Rgb8 {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// Typical colour vision and the three full dichromacies.
enum class ColourVision { Typical, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<ColourVision, 4> kColourVisions{
    ColourVision::Typical, ColourVision::Protanopia, ColourVision::Deuteranopia,
    ColourVision::Tritanopia};

std::string_view nameOf(ColourVision vision);

// How different two colours look to someone with `vision`: both simulated
// with the severity-1 matrices of Machado, Oliveira and Fernandes (2009) on
// linear sRGB, then compared with CIEDE2000. About 2 is just noticeable;
// 20 is plainly another colour.
double perceivedDifference(Rgb8 first, Rgb8 second, ColourVision vision);

// The smallest of perceivedDifference over every vision of kColourVisions.
double leastPerceivedDifference(Rgb8 first, Rgb8 second);
