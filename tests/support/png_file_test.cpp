/*
 * Checks the PNG functions against real files under one scratch directory: a saved picture must
 * load back unchanged, and bad input must give an empty or false answer.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/image_queries.h"
#include "support/png_file.h"

namespace screen {
namespace {

std::filesystem::path scratchDirectory() {
    return std::filesystem::path(::testing::TempDir()) / "png_file_test";
}

TEST(PngFileTest, SavedScreenshotLoadsBackPixelForPixel) {
    RgbImage image(37, 11, Rgb{255, 255, 255});
    for (int x = 0; x < 37; ++x) {
        // One pixel a column on a wrapping diagonal, e.g. x = 12 at row 1 with red 84 and blue
        // 243. Red stays within a byte (36 * 7 = 252), so every column has its own colour and
        // swapped channels would show.
        image.set(x, x % 11,
                  Rgb{static_cast<std::uint8_t>(x * 7), 60, static_cast<std::uint8_t>(255 - x)});
    }
    const std::filesystem::path path =
        saveScreenshot(image, scratchDirectory() / "new" / "dir", "shot");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.filename(), "shot.png");

    const std::optional<RgbImage> loaded = loadPng(path);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(compareImages(image, *loaded).identical());
}

TEST(PngFileTest, FailuresAnswerEmpty) {
    std::filesystem::create_directories(scratchDirectory());
    const std::filesystem::path notPng = scratchDirectory() / "not.png";
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // loadPng opens the file.
    std::ofstream(notPng) << "plain text";

    EXPECT_FALSE(loadPng(scratchDirectory() / "missing.png"));
    EXPECT_FALSE(loadPng(notPng));
    EXPECT_FALSE(savePng(RgbImage(), scratchDirectory() / "empty.png"));
    EXPECT_FALSE(savePng(RgbImage(2, 2), scratchDirectory() / "no" / "such" / "dir" / "x.png"));
}

}  // namespace
}  // namespace screen
