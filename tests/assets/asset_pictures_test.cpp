// The generated pictures, loaded as the game loads them: their size, their
// transparent surroundings, and colours that the screen tests' colour
// classes can tell apart on the white background.

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "allegro_picture.h"
#include "support/colour_class.h"
#include "support/image_queries.h"

namespace {

using screen::ColourClass;

struct Picture {
    const char* file;
    int size;
    // Share of the picture (0..1) that its main colour must cover at least.
    ColourClass mainColour;
    double minimumShare;
    std::vector<ColourClass> absent;  // classes that must not appear at all
};

const Picture kPictures[] = {
    {"crosshair_red.png",
     96,
     ColourClass::CrosshairRed,
     0.08,
     {ColourClass::TargetBlue, ColourClass::TargetGold, ColourClass::TextBlack,
      ColourClass::CrosshairBlue}},
    {"crosshair_blue.png",
     96,
     ColourClass::CrosshairBlue,
     0.08,
     {ColourClass::TargetBlue, ColourClass::TargetGold, ColourClass::TextBlack,
      ColourClass::CrosshairRed}},
    {"target.png",
     128,
     ColourClass::TargetBlue,
     0.3,
     {ColourClass::CrosshairRed, ColourClass::CrosshairBlue, ColourClass::TextBlack}},
};

// Keeps test names and failure messages readable.
void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.file; }

class AssetPictureTest : public ::testing::TestWithParam<Picture> {
protected:
    void SetUp() override {
        ASSERT_TRUE(startAllegro());
        bitmap = loadPicture(std::string(GALLERY_ASSET_DIR) + "/" + GetParam().file);
        ASSERT_TRUE(bitmap) << "cannot load " << GetParam().file;
    }

    BitmapOwner bitmap;
};

TEST_P(AssetPictureTest, HasItsSizeAndTransparentCorners) {
    const int size = GetParam().size;
    ASSERT_EQ(al_get_bitmap_width(bitmap.get()), size);
    ASSERT_EQ(al_get_bitmap_height(bitmap.get()), size);
    // A 6 x 6 patch in each corner lies outside both a ring and a crosshair.
    for (int cornerX : {0, size - 6}) {
        for (int cornerY : {0, size - 6}) {
            for (int y = cornerY; y < cornerY + 6; ++y) {
                for (int x = cornerX; x < cornerX + 6; ++x) {
                    ASSERT_EQ(alphaAt(bitmap.get(), x, y), 0) << "at " << x << "," << y;
                }
            }
        }
    }
}

TEST_P(AssetPictureTest, MainColourIsCentredAndForeignClassesAbsent) {
    const Picture& picture = GetParam();
    const screen::RgbImage shown = onWhite(bitmap.get());
    const double middle = (picture.size - 1) / 2.0;

    const screen::ColourRegion main = screen::findColour(shown, picture.mainColour);
    EXPECT_GE(main.pixelCount, picture.minimumShare * picture.size * picture.size)
        << nameOf(picture.mainColour);
    EXPECT_NEAR(main.centroidX, middle, 1.0);
    EXPECT_NEAR(main.centroidY, middle, 1.0);
    EXPECT_EQ(main.bounds.left, picture.size - main.bounds.right()) << "not symmetric";
    EXPECT_EQ(main.bounds.top, picture.size - main.bounds.bottom()) << "not symmetric";

    for (ColourClass foreign : picture.absent) {
        EXPECT_FALSE(screen::findColour(shown, foreign).found())
            << nameOf(foreign) << " in " << picture.file;
    }
}

INSTANTIATE_TEST_SUITE_P(GamePictures, AssetPictureTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             const std::string file = info.param.file;
                             if (file == "crosshair_blue.png")
                                 return std::string("SecondCrosshair");
                             return std::string(info.param.size == 96 ? "Crosshair" : "Target");
                         });

TEST(TargetPictureTest, IsARoundTargetWithAGoldBullsEyeAndWhiteRings) {
    ASSERT_TRUE(startAllegro());
    BitmapOwner target = loadPicture(std::string(GALLERY_ASSET_DIR) + "/target.png");
    ASSERT_TRUE(target);
    // Pixel (x, y) covers x .. x + 1: the circle's centre is at pixel 63.5,
    // and a pixel up to half a diagonal beyond the radius of 64 is touched.
    const double middle = 63.5;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const double distance = std::hypot(x - middle, y - middle);
            if (distance > 64.75) {
                ASSERT_EQ(alphaAt(target.get(), x, y), 0)
                    << "outside the circle at " << x << "," << y;
            } else if (distance < 63.0) {
                ASSERT_EQ(alphaAt(target.get(), x, y), 255)
                    << "inside the circle at " << x << "," << y;
            }
        }
    }

    const screen::RgbImage shown = onWhite(target.get());
    const screen::ColourRegion gold = screen::findColour(shown, ColourClass::TargetGold);
    ASSERT_TRUE(gold.found());
    EXPECT_NEAR(gold.centroidX, middle, 0.5);
    EXPECT_NEAR(gold.centroidY, middle, 0.5);
    EXPECT_LE(gold.bounds.width, 32) << "the bull's-eye should be small";
    // White rings inside the circle: the opaque white between the rings.
    const screen::ColourRegion whiteInside =
        screen::findColour(shown, ColourClass::White, screen::Box{16, 16, 96, 96});
    EXPECT_GT(whiteInside.pixelCount, 96 * 96 / 5);
}

}  // namespace

namespace {

// Catches colours saved premultiplied: loading premultiplies once more and
// darkens every soft edge, so the straight colour of such a pixel would no
// longer be red.
TEST(CrosshairPictureTest, EveryVisiblePixelIsRedUpToItsSoftEdges) {
    ASSERT_TRUE(startAllegro());
    BitmapOwner crosshair = loadPicture(std::string(GALLERY_ASSET_DIR) + "/crosshair_red.png");
    ASSERT_TRUE(crosshair);
    int softEdgePixels = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            al_unmap_rgba_f(al_get_pixel(crosshair.get(), x, y), &r, &g, &b, &a);
            if (a < 16.0f / 255.0f) {
                continue;  // too faint for its colour to be measured
            }
            softEdgePixels += a < 0.99f ? 1 : 0;
            const screen::Rgb straight{static_cast<std::uint8_t>(std::lround(255.0f * r / a)),
                                       static_cast<std::uint8_t>(std::lround(255.0f * g / a)),
                                       static_cast<std::uint8_t>(std::lround(255.0f * b / a))};
            ASSERT_TRUE(screen::matches(ColourClass::CrosshairRed, straight))
                << "at " << x << "," << y << ": " << int(straight.r) << "," << int(straight.g)
                << "," << int(straight.b) << " alpha " << a;
        }
    }
    EXPECT_GT(softEdgePixels, 0) << "edges are expected to be smoothed";
}

}  // namespace
