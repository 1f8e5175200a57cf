// The 1280 x 720 picture fitted to screens without that mode: as large as
// the screen allows, centred, with bars on the sides that are left over.
#include "letterbox.h"

#include <ostream>

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    int screenWidth;
    int screenHeight;
    float scale;
    int left;
    int top;
    int width;
    int height;
};

void PrintTo(const FitCase& fit, std::ostream* out) { *out << fit.name; }

class LetterboxTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxTest, FitsThePictureCentred) {
    const FitCase& fit = GetParam();
    const Letterbox box = fitLetterbox(1280, 720, fit.screenWidth, fit.screenHeight);
    EXPECT_FLOAT_EQ(box.scale, fit.scale);
    EXPECT_EQ(box.left, fit.left);
    EXPECT_EQ(box.top, fit.top);
    EXPECT_EQ(box.width, fit.width);
    EXPECT_EQ(box.height, fit.height);
    // Never outside the screen, bars of equal size to a pixel.
    EXPECT_LE(box.left + box.width, fit.screenWidth);
    EXPECT_LE(box.top + box.height, fit.screenHeight);
    EXPECT_LE(fit.screenWidth - box.width - 2 * box.left, 1);
    EXPECT_LE(fit.screenHeight - box.height - 2 * box.top, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LetterboxTest,
    ::testing::Values(FitCase{"SameSize", 1280, 720, 1.0f, 0, 0, 1280, 720},
                      FitCase{"FullHd", 1920, 1080, 1.5f, 0, 0, 1920, 1080},
                      FitCase{"FourByThreeBarsAboveAndBelow", 800, 600, 0.625f, 0, 75, 800, 450},
                      FitCase{"TallerBarsAboveAndBelow", 1024, 768, 0.8f, 0, 96, 1024, 576},
                      FitCase{"WiderBarsAtTheSides", 2560, 1080, 1.5f, 320, 0, 1920, 1080},
                      FitCase{"OddLeftOverPixel", 1281, 720, 1.0f, 0, 0, 1280, 720},
                      FitCase{"SmallerThanThePicture", 640, 480, 0.5f, 0, 60, 640, 360}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// The software board reads the pointer back through the box: a picture
// pixel drawn at a screen point is found again at that point, on each side
// of every kind of screen.
TEST_P(LetterboxTest, PictureAtTurnsTheDrawingAround) {
    const FitCase& fit = GetParam();
    const Letterbox box = fitLetterbox(1280, 720, fit.screenWidth, fit.screenHeight);
    for (const PicturePoint drawn : {PicturePoint{0, 0}, PicturePoint{640, 360},
                                     PicturePoint{1280, 720}, PicturePoint{64, 656}}) {
        const double screenX = fit.left + drawn.x * fit.scale;
        const double screenY = fit.top + drawn.y * fit.scale;
        const PicturePoint found = pictureAt(box, screenX, screenY);
        EXPECT_NEAR(found.x, drawn.x, 1e-3) << fit.name;
        EXPECT_NEAR(found.y, drawn.y, 1e-3) << fit.name;
    }
    // A bar's pixel lies outside the picture.
    if (fit.left > 0) {
        EXPECT_LT(pictureAt(box, 0, fit.top).x, 0.0);
    }
    if (fit.top > 0) {
        EXPECT_LT(pictureAt(box, fit.left, 0).y, 0.0);
    }
}

}  // namespace
