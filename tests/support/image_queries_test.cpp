#include <gtest/gtest.h>

#include "support/image_queries.h"

namespace screen {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGold{255, 200, 0};
constexpr Rgb kRed{220, 0, 0};

// A white 40 x 30 picture with a gold 4 x 3 block at (5, 6) and one red
// pixel at (39, 29), the last corner.
class ImageQueriesTest : public ::testing::Test {
protected:
    ImageQueriesTest() : image(40, 30, kWhite) {
        image.fill(Box{5, 6, 4, 3}, kGold);
        image.set(39, 29, kRed);
    }

    RgbImage image;
};

TEST_F(ImageQueriesTest, FindsCountBoundsAndCentroidOfAClass) {
    const ColourRegion gold = findColour(image, ColourClass::TargetGold);
    EXPECT_EQ(gold.pixelCount, 12);
    EXPECT_EQ(gold.bounds, (Box{5, 6, 4, 3}));
    EXPECT_DOUBLE_EQ(gold.centroidX, 6.5);
    EXPECT_DOUBLE_EQ(gold.centroidY, 7.0);

    const ColourRegion red = findColour(image, ColourClass::CrosshairRed);
    EXPECT_EQ(red.pixelCount, 1);
    EXPECT_EQ(red.bounds, (Box{39, 29, 1, 1}));

    EXPECT_FALSE(findColour(image, ColourClass::TargetBlue).found());
    EXPECT_TRUE(findColour(image, ColourClass::TargetBlue).bounds.empty());
}

TEST_F(ImageQueriesTest, AreaLimitsTheSearchAndIsClippedToTheImage) {
    const ColourRegion leftHalf = findColour(image, ColourClass::TargetGold, Box{0, 0, 7, 30});
    EXPECT_EQ(leftHalf.pixelCount, 6);
    EXPECT_EQ(leftHalf.bounds, (Box{5, 6, 2, 3}));

    EXPECT_EQ(findColour(image, ColourClass::CrosshairRed, Box{30, 20, 100, 100}).pixelCount, 1);
    EXPECT_FALSE(findColour(image, ColourClass::TargetGold, Box{-10, -10, 5, 5}).found());
}

// A ring cut in two by a line across it, and a few stray pixels of the
// same colour elsewhere, as crossing crosshairs leave them.
TEST_F(ImageQueriesTest, PiecesLeaveOutStrayPixelsButKeepACutRing) {
    constexpr Rgb kBlue{0, 60, 160};
    image.fill(Box{10, 10, 12, 12}, kBlue);
    image.fill(Box{13, 13, 6, 6}, kWhite);
    image.fill(Box{15, 10, 2, 12}, kRed);  // cuts the ring into a left and a right piece
    image.set(35, 25, kBlue);
    image.fill(Box{30, 2, 2, 1}, kBlue);

    const ColourRegion pieces = findColourPieces(image, ColourClass::TargetBlue, 10);
    EXPECT_EQ(pieces.bounds, (Box{10, 10, 12, 12}));
    EXPECT_EQ(pieces.pixelCount, 144 - 36 - 12);  // the ring less what the line covers
    EXPECT_EQ(findColour(image, ColourClass::TargetBlue).bounds, (Box{10, 2, 26, 24}));
    EXPECT_EQ(findColourPieces(image, ColourClass::TargetBlue, 1).bounds, (Box{10, 2, 26, 24}));
}

TEST_F(ImageQueriesTest, MostlyWhiteDependsOnTheShare) {
    EXPECT_DOUBLE_EQ(colourShare(image, ColourClass::White), (1200.0 - 13.0) / 1200.0);
    EXPECT_TRUE(isMostlyWhite(image));
    image.fill(Box{0, 0, 40, 4}, kRed);  // 160 of 1200 pixels, below 0.9 white
    EXPECT_FALSE(isMostlyWhite(image));
    EXPECT_TRUE(isMostlyWhite(image, 0.8));
    EXPECT_FALSE(isMostlyWhite(RgbImage()));
}

TEST_F(ImageQueriesTest, ComparisonFindsChangedPixelsBeyondTolerance) {
    RgbImage changed = image;
    EXPECT_TRUE(compareImages(image, changed).identical());

    changed.set(10, 20, Rgb{250, 255, 255});
    changed.set(30, 2, Rgb{255, 255, 200});
    const ImageDifference strict = compareImages(image, changed);
    EXPECT_EQ(strict.differingPixels, 2);
    EXPECT_EQ(strict.bounds, (Box{10, 2, 21, 19}));

    const ImageDifference tolerant = compareImages(image, changed, 5);
    EXPECT_EQ(tolerant.differingPixels, 1);
    EXPECT_EQ(tolerant.bounds, (Box{30, 2, 1, 1}));
}

TEST_F(ImageQueriesTest, ImagesOfDifferentSizesNeverCompareEqual) {
    const ImageDifference difference = compareImages(image, RgbImage(40, 31, kWhite));
    EXPECT_FALSE(difference.sameSize);
    EXPECT_FALSE(difference.identical());
    EXPECT_EQ(difference.differingPixels, 40 * 31);
}

}  // namespace
}  // namespace screen
