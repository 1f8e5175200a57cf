/*
 * Converts linear RGB to CIELAB and measures how far apart two such colours look. The conversion
 * goes through XYZ scaled to the white point and then a cube-root curve. The difference is
 * computed from lightness, chroma and hue, each divided by a weight that depends on the mean of
 * the two colours, plus a term that couples chroma and hue. The functions keep no state.
 */
#include "ciede2000.h"

#include <cmath>
#include <numbers>

namespace {

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Near black a straight line replaces the cube root, whose slope grows without limit towards zero.
// The two meet at epsilon, where kappa * t is 8 and both give 24 / 116.
double labCompanding(double t) {
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

// The hue angle in degrees, 0 to 360; 0 for a grey.
double hueAngle(double b, double aPrime) {
    if (b == 0.0 && aPrime == 0.0) return 0.0;
    const double h = degrees(std::atan2(b, aPrime));
    // atan2 gives -180 to 180, so -90 becomes 270.
    return h < 0.0 ? h + 360.0 : h;
}

// Rises from 0 for a grey towards 1 for strong colours; a chroma of 25 gives the square root of
// one half, about 0.71.
double pow7Share(double chroma) {
    const double c7 = std::pow(chroma, 7.0);
    return std::sqrt(c7 / (c7 + std::pow(25.0, 7.0)));
}

}  // namespace

Lab labOfLinearRgb(double red, double green, double blue) {
    // sRGB primaries to XYZ, normalised by the D65 white.
    const double x = (0.4124564 * red + 0.3575761 * green + 0.1804375 * blue) / 0.95047;
    // Each row adds up to its white value, so RGB 1, 1, 1 gives x, y and z of 1 and thus lightness
    // 100 with a and b at 0.
    const double y = 0.2126729 * red + 0.7151522 * green + 0.0721750 * blue;
    const double z = (0.0193339 * red + 0.1191920 * green + 0.9503041 * blue) / 1.08883;
    const double fx = labCompanding(x);
    const double fy = labCompanding(y);
    const double fz = labCompanding(z);
    return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Sharma, Wu and Dalal, "The CIEDE2000 color-difference formula:
// implementation notes, supplementary test data, and mathematical
// observations" (2005), equations 2 to 22.
double ciede2000(const Lab& first, const Lab& second) {
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    // Stretches the a axis by up to half for near-greys and hardly at all for strong colours.
    // Chroma and hue must be computed again from the stretched values.
    const double g = 0.5 * (1.0 - pow7Share((c1 + c2) / 2.0));
    const double a1 = (1.0 + g) * first.a;
    const double a2 = (1.0 + g) * second.a;
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    const double h1 = hueAngle(first.b, a1);
    const double h2 = hueAngle(second.b, a2);

    const double deltaL = second.lightness - first.lightness;
    const double deltaC = c2p - c1p;
    double deltaHue = 0.0;
    // A grey has no hue, so its hue difference stays 0. Otherwise the shorter way round is taken:
    // from 350 to 10 degrees is -340, corrected to 20.
    if (c1p * c2p != 0.0) {
        deltaHue = h2 - h1;
        if (deltaHue > 180.0) deltaHue -= 360.0;
        if (deltaHue < -180.0) deltaHue += 360.0;
    }
    const double deltaH = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(deltaHue / 2.0));

    const double meanL = (first.lightness + second.lightness) / 2.0;
    const double meanC = (c1p + c2p) / 2.0;
    // If one colour is grey its hue angle is 0, so the plain sum is the other colour's hue and
    // must not be halved.
    double meanHue = h1 + h2;
    if (c1p * c2p != 0.0) {
        // Hues more than 180 degrees apart are averaged across 0: 350 and 20 give 5, and 350 and 4
        // give 357.
        if (std::abs(h1 - h2) <= 180.0) {
            meanHue = (h1 + h2) / 2.0;
        } else if (h1 + h2 < 360.0) {
            meanHue = (h1 + h2 + 360.0) / 2.0;
        } else {
            meanHue = (h1 + h2 - 360.0) / 2.0;
        }
    }
    const double t = 1.0 - 0.17 * std::cos(radians(meanHue - 30.0)) +
                     0.24 * std::cos(radians(2.0 * meanHue)) +
                     0.32 * std::cos(radians(3.0 * meanHue + 6.0)) -
                     0.20 * std::cos(radians(4.0 * meanHue - 63.0));
    // A bell curve around hue 275, in the blues. Away from there it falls to almost 0, and so does
    // the coupling term rT.
    const double deltaTheta = 30.0 * std::exp(-std::pow((meanHue - 275.0) / 25.0, 2.0));
    const double rC = 2.0 * pow7Share(meanC);
    const double lFromMid = (meanL - 50.0) * (meanL - 50.0);
    const double sL = 1.0 + 0.015 * lFromMid / std::sqrt(20.0 + lFromMid);
    const double sC = 1.0 + 0.045 * meanC;
    const double sH = 1.0 + 0.015 * meanC * t;
    const double rT = -std::sin(radians(2.0 * deltaTheta)) * rC;

    const double l = deltaL / sL;
    const double c = deltaC / sC;
    const double h = deltaH / sH;
    // The last product can be negative, as c and h keep their signs.
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}
