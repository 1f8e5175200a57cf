// The area aimed over: --area and --aspect as written, the centred
// rectangle of a shape on screens of either shape, and a rectangle of
// pixels in a uinput device's units.
#include "active_area.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ActiveArea, ReadsWxHPlusXPlusYAndNothingElse) {
    const struct {
        const char* text;
        // PointerRect lists the offset before the size, the text the size first: "1440x1080+240+0"
        // is {240, 0, 1440, 1080}. nullopt marks a text that must be refused.
        std::optional<PointerRect> area;
    } rows[] = {
        {"1440x1080+240+0", PointerRect{240, 0, 1440, 1080}},
        {"1x1+0+0", PointerRect{0, 0, 1, 1}},
        {"640x480", std::nullopt},
        {"0x480+0+0", std::nullopt},
        {"640x480+-1+0", std::nullopt},
        {"640x480+0+0 ", std::nullopt},
        {"99999999x480+0+0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(parseArea(row.text), row.area) << row.text;
        // An accepted text must also come back from areaText character for character, so reading
        // and writing keep one format.
        if (row.area) {
            EXPECT_EQ(areaText(*row.area), row.text);
        }
    }
    EXPECT_EQ(parseAspect("4:3")->width, 4);
    EXPECT_EQ(parseAspect("16:10")->height, 10);
    // In turn: no height, a zero height, no width, a third number, a wrong separator.
    for (const char* bad : {"4", "4:0", ":3", "4:3:1", "4x3"})
        EXPECT_FALSE(parseAspect(bad)) << bad;
}

TEST(ActiveArea, AnAspectIsTheLargestCentredRectangleOfItsShape) {
    const struct {
        PointerExtent screen;
        PointerExtent aspect;
        // For 4:3 on 1920x1080 the height limits: 1080 * 4 / 3 = 1440 wide, and the 480 left over
        // gives 240 each side.
        PointerRect area;
    } rows[] = {
        {{1920, 1080}, {4, 3}, {240, 0, 1440, 1080}},  // pillars
        {{1280, 1024}, {16, 9}, {0, 152, 1280, 720}},  // bars
        {{1280, 720}, {16, 9}, {0, 0, 1280, 720}},     // the screen's own
    };
    for (const auto& row : rows) {
        EXPECT_EQ(centredAspect(row.screen, row.aspect), row.area)
            << row.screen.width << "x" << row.screen.height;
        EXPECT_TRUE(fitsIn(row.area, row.screen));
    }
    // Its size alone would fit; its right edge, 1000 + 1000 = 2000, lies past 1280.
    EXPECT_FALSE(fitsIn(PointerRect{1000, 0, 1000, 100}, PointerExtent{1280, 720}));
}

TEST(ActiveArea, PixelsBecomeADevicesUnits) {
    // Each axis scales by itself: 240 * 65536 / 1920 = 8192 and 1440 * 65536 / 1920 = 49152, while
    // the full height becomes all 65536.
    EXPECT_EQ(inUnits(PointerRect{240, 0, 1440, 1080}, PointerExtent{1920, 1080},
                      PointerExtent{65536, 65536}),
              (PointerRect{8192, 0, 49152, 65536}));
}

}  // namespace
