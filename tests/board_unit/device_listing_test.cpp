/*
 * Checks the line formatDeviceLine builds from ids, bus, device number and port path: ids as four
 * lower-case hex digits, the rest in decimal, and a dotted path only when there are ports.
 */
#include <gtest/gtest.h>

#include "device_listing.h"

namespace {

TEST(DeviceListing, FormatsHeadAndPortPath) {
    struct Case {
        std::vector<std::uint8_t> ports;
        const char* line;
    };
    const Case cases[] = {
        {{}, "16c0:05dc (bus 1, device 7)\n"},
        {{4}, "16c0:05dc (bus 1, device 7) path: 4\n"},
        {{2, 3}, "16c0:05dc (bus 1, device 7) path: 2.3\n"},
        {{1, 2, 3, 4, 5, 6, 7}, "16c0:05dc (bus 1, device 7) path: 1.2.3.4.5.6.7\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatDeviceLine(0x16C0, 0x05DC, 1, 7, c.ports), c.line);
}

TEST(DeviceListing, PadsLowerCaseHexAndPrintsBytesUnsigned) {
    // 255 must come out as a number; a byte sent to a stream would print as a character.
    const std::uint8_t ports[] = {255};
    EXPECT_EQ(formatDeviceLine(0x000A, 0xBEEF, 255, 127, ports),
              "000a:beef (bus 255, device 127) path: 255\n");
}

}  // namespace
