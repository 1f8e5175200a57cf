#include "ciede2000.h"

#include <array>

#include <gtest/gtest.h>

#include "colour_vision.h"

namespace {

struct PublishedPair {
    Lab first;
    Lab second;
    double difference;
};

// From Sharma, Wu and Dalal's supplementary test data: pairs that exercise
// the hue's wrap-around, greys, and large differences.
constexpr std::array<PublishedPair, 9> kPublished{{
    {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
    {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
    {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0000},
    {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
    {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
    {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
    {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
}};

TEST(Ciede2000, MatchesThePublishedTestData) {
    for (const PublishedPair& pair : kPublished) {
        EXPECT_NEAR(ciede2000(pair.first, pair.second), pair.difference, 5e-5);
        // The formula is symmetric.
        EXPECT_NEAR(ciede2000(pair.second, pair.first), pair.difference, 5e-5);
    }
}

TEST(Ciede2000, LabOfWhiteAndBlack) {
    const Lab white = labOfLinearRgb(1.0, 1.0, 1.0);
    EXPECT_NEAR(white.lightness, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0, 1e-3);
    EXPECT_NEAR(white.b, 0.0, 1e-3);
    EXPECT_NEAR(labOfLinearRgb(0.0, 0.0, 0.0).lightness, 0.0, 1e-9);
}

TEST(ColourVisionSimulation, LeavesGreysAlone) {
    // Each matrix's rows sum to one: a dichromat sees a grey as it is.
    for (const ColourVision vision : kColourVisions) {
        EXPECT_LT(perceivedDifference({128, 128, 128}, {128, 128, 128}, vision), 1e-9);
        EXPECT_NEAR(perceivedDifference({0, 0, 0}, {255, 255, 255}, vision), 100.0, 0.01)
            << nameOf(vision);
    }
}

TEST(ColourVisionSimulation, RedAndGreenMeetForTheRedGreenBlind) {
    // The classic confusion: plainly apart for typical vision, nearly one
    // colour under deuteranopia; a blue-yellow blind tells them apart.
    const Rgb8 red{220, 0, 0};
    const Rgb8 green{0, 150, 0};
    EXPECT_GT(perceivedDifference(red, green, ColourVision::Typical), 60.0);
    EXPECT_LT(perceivedDifference(red, green, ColourVision::Deuteranopia), 5.0);
    EXPECT_GT(perceivedDifference(red, green, ColourVision::Tritanopia), 40.0);
}

}  // namespace
