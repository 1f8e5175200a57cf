// The colour classes must tell the game's colours apart: each drawn colour
// falls in exactly its own class, and blends at anti-aliased edges in none.

#include <array>
#include <optional>

#include <gtest/gtest.h>

#include "support/colour_class.h"

namespace screen {
namespace {

// Kept by hand: a class missing here is not checked by either test.
constexpr std::array kAllClasses{ColourClass::TargetBlue,   ColourClass::TargetGold,
                                 ColourClass::CrosshairRed, ColourClass::CrosshairBlue,
                                 ColourClass::TextBlack,    ColourClass::White};

struct Sample {
    const char* what;
    Rgb colour;
    std::optional<ColourClass> expected;  // nothing: belongs to no class
};

// The half-over samples are midpoints of two colours. (0, 190, 250) over white gives about (128,
// 222, 252), whose red of 128 exceeds the limit of 80 for CrosshairBlue and 90 for TargetBlue, so
// it belongs to no class.
constexpr Sample kSamples[] = {
    {"target outer ring", {0, 60, 160}, ColourClass::TargetBlue},
    {"target inner ring", {30, 110, 230}, ColourClass::TargetBlue},
    {"bull's-eye", {255, 200, 0}, ColourClass::TargetGold},
    {"crosshair", {220, 0, 0}, ColourClass::CrosshairRed},
    {"pure red", {255, 0, 0}, ColourClass::CrosshairRed},
    {"second crosshair", {0, 190, 250}, ColourClass::CrosshairBlue},
    {"second crosshair half over white", {128, 222, 252}, std::nullopt},
    {"text", {0, 0, 0}, ColourClass::TextBlack},
    {"dark grey text edge", {50, 50, 50}, ColourClass::TextBlack},
    {"background", {255, 255, 255}, ColourClass::White},
    {"near white", {240, 240, 240}, ColourClass::White},
    {"mid grey text edge", {128, 128, 128}, std::nullopt},
    {"crosshair half over white", {238, 128, 128}, std::nullopt},
    {"outer ring half over white", {128, 158, 208}, std::nullopt},
    {"bull's-eye half over white", {255, 228, 128}, std::nullopt},
    {"crosshair half over dark blue", {110, 30, 80}, std::nullopt},
    {"crosshair half over gold", {238, 100, 0}, std::nullopt},
};

TEST(ColourClassTest, EachSampleFallsInItsOwnClassOnly) {
    for (const Sample& sample : kSamples) {
        for (ColourClass c : kAllClasses) {
            // An empty `expected` equals no class, so such a sample must be refused by all six;
            // otherwise just the named class may accept it.
            EXPECT_EQ(matches(c, sample.colour), sample.expected == c)
                << sample.what << " against " << nameOf(c);
        }
    }
}

// Values run from 0 to 252, 64 per channel. 252 still reaches White, which begins at 235.
TEST(ColourClassTest, ClassesAreDisjointOverAllColours) {
    // Every 4th value of each channel: 262,144 colours.
    for (int r = 0; r < 256; r += 4) {
        for (int g = 0; g < 256; g += 4) {
            for (int b = 0; b < 256; b += 4) {
                const Rgb colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                 static_cast<std::uint8_t>(b)};
                int classes = 0;
                for (ColourClass c : kAllClasses) {
                    classes += matches(c, colour) ? 1 : 0;
                }
                // Zero is allowed, as for the mid grey (128, 128, 128). ASSERT ends the test at
                // the first overlap, where EXPECT could print thousands of lines.
                ASSERT_LE(classes, 1) << r << "," << g << "," << b;
            }
        }
    }
}

}  // namespace
}  // namespace screen
