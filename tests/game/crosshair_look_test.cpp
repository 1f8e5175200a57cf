#include "crosshair_look.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(CrosshairColourText, TakesHexadecimalAndNames) {
    const struct {
        const char* text;
        std::optional<Rgb8> colour;
    } cases[] = {
        {"#00befa", Rgb8{0, 190, 250}},
        {"00BEFA", Rgb8{0, 190, 250}},
        {"#FfCc00", Rgb8{255, 204, 0}},
        {"sky-blue", Rgb8{0, 190, 250}},
        {"black", Rgb8{0, 0, 0}},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#12345g", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"Red", std::nullopt},
        {"0x1234", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseColour(c.text), c.colour) << c.text;
}

TEST(CrosshairChoice, ARefusedValueLeavesTheLookAlone) {
    CrosshairLook look;
    EXPECT_EQ(setCrosshairSize("64", look), "");
    EXPECT_EQ(look.size, 64);
    for (const char* bad : {"7", "513", "64px", "", "-64", " 64", "1e2"}) {
        EXPECT_NE(setCrosshairSize(bad, look), "") << bad;
        EXPECT_EQ(look.size, 64) << bad;
    }
    EXPECT_EQ(setCrosshairSize("8", look), "");
    EXPECT_EQ(setCrosshairSize("512", look), "");

    EXPECT_EQ(setCrosshairStyle("dot", look), "");
    EXPECT_EQ(look.style, CrosshairStyle::Dot);
    for (const char* bad : {"star", "", "Dot", "/no/such/file.png", "/"}) {
        EXPECT_NE(setCrosshairStyle(bad, look), "") << bad;
        EXPECT_EQ(look.style, CrosshairStyle::Dot) << bad;
    }
    EXPECT_NE(setCrosshairColour("pink", look), "");
    EXPECT_FALSE(look.colour);
}

TEST(CrosshairChoice, AFileIsAPictureOfThePlayersOwn) {
    CrosshairLook look;
    EXPECT_EQ(setCrosshairStyle("/proc/self/status", look), "");
    EXPECT_EQ(look.style, CrosshairStyle::File);
    EXPECT_EQ(look.file, "/proc/self/status");
    EXPECT_EQ(setCrosshairStyle("picture", look), "");
    EXPECT_EQ(look, CrosshairLook{}) << "back to the default";
}

}  // namespace
