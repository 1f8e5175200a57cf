#pragma once

// CIELAB under the D65 white, and the CIEDE2000 colour difference between
// two such colours (kL = kC = kH = 1).
struct Lab {
    double lightness;
    double a;
    double b;
};

// `red`, `green`, `blue` are linear sRGB components, 0 to 1.
Lab labOfLinearRgb(double red, double green, double blue);

double ciede2000(const Lab& first, const Lab& second);
