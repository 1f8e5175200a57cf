// The game's own colours, held to what the players need: the two players'
// crosshairs apart for every common colour vision, and a record of which
// other marks of the two-player screens stand apart from the target.
#include "game_colours.h"

#include <array>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// Plainly another colour, not a shade of the same one.
constexpr double kToldApart = 20.0;

TEST(GameColours, ThePlayersCrosshairsDifferForEveryColourVision) {
    for (const ColourVision vision : kColourVisions) {
        EXPECT_GE(perceivedDifference(kPlayerColours[0], kPlayerColours[1], vision), kToldApart)
            << nameOf(vision);
    }
}

struct Mark {
    std::string_view name;
    Rgb8 colour;
};

constexpr std::array<Mark, 3> kTargetParts{{
    {"outer blue ring", kTargetOuterBlue},
    {"inner blue ring", kTargetInnerBlue},
    {"gold bull's-eye", kTargetGold},
}};

// Which colours of the two-player screens stand apart from each part of
// the target, for every vision; the one pair that does not is a notice over
// the gold only under deuteranopia, a text that never lies on a target.
struct Verdict {
    Mark mark;
    std::array<bool, kTargetParts.size()> apart;     // per part of kTargetParts
    ColourVision exception = ColourVision::Typical;  // where `apart` is false
};

constexpr std::array<Verdict, 5> kVerdicts{{
    {{"player 1's crosshair and texts", kPlayerColours[0]}, {true, true, true}},
    {{"player 2's crosshair and texts", kPlayerColours[1]}, {true, true, true}},
    {{"texts", kTextBlack}, {true, true, true}},
    {{"background", kBackgroundWhite}, {true, true, true}},
    {{"notices", kNoticeRed}, {true, true, false}, ColourVision::Deuteranopia},
}};

TEST(GameColours, WhichMarksStandApartFromTheTarget) {
    for (const Verdict& verdict : kVerdicts) {
        for (std::size_t part = 0; part < kTargetParts.size(); ++part) {
            for (const ColourVision vision : kColourVisions) {
                const double difference =
                    perceivedDifference(verdict.mark.colour, kTargetParts[part].colour, vision);
                const bool expected = verdict.apart[part] || vision != verdict.exception;
                EXPECT_EQ(difference >= kToldApart, expected)
                    << verdict.mark.name << " against the " << kTargetParts[part].name << " for "
                    << nameOf(vision) << ": " << difference;
            }
        }
    }
}

}  // namespace
