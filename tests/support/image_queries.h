#pragma once

#include <optional>

#include "support/colour_class.h"
#include "support/rgb_image.h"

namespace screen {

// Where the pixels of one colour class lie in an image.
struct ColourRegion {
    long pixelCount = 0;
    Box bounds;              // smallest box holding them all; empty when none
    double centroidX = 0.0;  // mean column index of the pixels
    double centroidY = 0.0;  // mean row index
    bool found() const { return pixelCount > 0; }
};

// Pure functions over images; any thread.

// Measures the pixels of `colourClass`, within `area` if given (clipped to
// the image), else in the whole image.
ColourRegion findColour(const RgbImage& image, ColourClass colourClass,
                        std::optional<Box> area = std::nullopt);

// As findColour, over the whole image, counting only the pieces of the
// colour (pixels touching side by side or corner to corner) of at least
// `smallestPiece` pixels: stray pixels where two other pictures blend into
// that colour are left out.
ColourRegion findColourPieces(const RgbImage& image, ColourClass colourClass, long smallestPiece);

// Share of the image's pixels (0..1) that are of `colourClass`; 0 for an empty image.
double colourShare(const RgbImage& image, ColourClass colourClass);

// True when at least `minimumShare` of the pixels are white, e.g. a frame the
// game has cleared and drawn little on.
bool isMostlyWhite(const RgbImage& image, double minimumShare = 0.9);

struct ImageDifference {
    bool sameSize = false;
    long differingPixels = 0;  // all pixels of the larger image when sizes differ
    Box bounds;                // box around the differing pixels (same size only)
    bool identical() const { return sameSize && differingPixels == 0; }
};

// Pixels whose channels differ by more than `tolerance` in any of R, G, B.
ImageDifference compareImages(const RgbImage& first, const RgbImage& second, int tolerance = 0);

}  // namespace screen
