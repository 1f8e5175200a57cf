/*
 * Estimates how different two 8-bit colours look under a given kind of colour vision. Each colour
 * is decoded to linear light, multiplied by the matrix for that vision, clamped and converted to
 * CIELAB; ciede2000 then compares the two results. Typical vision takes the same path with an
 * identity matrix, so its results are comparable with the others.
 */
#include "colour_vision.h"

#include <algorithm>
#include <cmath>

#include "ciede2000.h"

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

const Matrix& simulationOf(ColourVision vision) {
    // The matrices are static because the function returns a reference to one of them.
    static const Matrix typical{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    // Each row of these matrices adds up to 1 within rounding, so greys stay grey under every
    // simulation.
    static const Matrix protanopia{{{0.152286, 1.052583, -0.204868},
                                    {0.114503, 0.786281, 0.099216},
                                    {-0.003882, -0.048116, 1.051998}}};
    static const Matrix deuteranopia{{{0.367322, 0.860646, -0.227968},
                                      {0.280085, 0.672501, 0.047413},
                                      {-0.011820, 0.042940, 0.968881}}};
    static const Matrix tritanopia{{{1.255528, -0.076749, -0.178779},
                                    {-0.078411, 0.930809, 0.147602},
                                    {0.004733, 0.691367, 0.303900}}};
    switch (vision) {
        case ColourVision::Protanopia: return protanopia;
        case ColourVision::Deuteranopia: return deuteranopia;
        case ColourVision::Tritanopia: return tritanopia;
        case ColourVision::Typical: break;
    }
    return typical;
}

double linearOf(std::uint8_t channel) {
    const double c = channel / 255.0;
    // Undoes the sRGB curve, as the matrices apply to linear light. Channel values up to 10 fall
    // on the straight part near black, and 11 is the first on the power curve.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab seenAs(Rgb8 colour, ColourVision vision) {
    const std::array<double, 3> linear{linearOf(colour.red), linearOf(colour.green),
                                       linearOf(colour.blue)};
    std::array<double, 3> seen{};
    const Matrix& m = simulationOf(vision);
    // Pure red under protanopia sums to about 0.152, 0.115 and -0.004; the clamp turns the last
    // into 0.
    for (std::size_t row = 0; row < 3; ++row) {
        double sum = 0.0;
        for (std::size_t column = 0; column < 3; ++column) sum += m[row][column] * linear[column];
        // What falls outside the screen's gamut is shown at its edge.
        seen[row] = std::clamp(sum, 0.0, 1.0);
    }
    return labOfLinearRgb(seen[0], seen[1], seen[2]);
}

}  // namespace

std::string_view nameOf(ColourVision vision) {
    switch (vision) {
        case ColourVision::Typical: return "typical";
        case ColourVision::Protanopia: return "protanopia";
        case ColourVision::Deuteranopia: return "deuteranopia";
        case ColourVision::Tritanopia: return "tritanopia";
    }
    return "unknown";
}

double perceivedDifference(Rgb8 first, Rgb8 second, ColourVision vision) {
    return ciede2000(seenAs(first, vision), seenAs(second, vision));
}

double leastPerceivedDifference(Rgb8 first, Rgb8 second) {
    // Starting from infinity lets the first vision set the value. Typical vision is in the list
    // too, so the result is never above the typical difference.
    double least = INFINITY;
    for (const ColourVision vision : kColourVisions)
        least = std::min(least, perceivedDifference(first, second, vision));
    return least;
}
