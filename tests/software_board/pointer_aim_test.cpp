// The software board's angles, read back the way the game reads them: the
// record the board answers, the game's parser, and the game's aim model
// centred on the reading taken with the pointer on the middle target.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

#include "aim_model.h"
#include "board_record.h"
#include "boardemu/record.h"
#include "pointer_aim.h"

namespace {

struct Pixel {
    int x = 0;
    int y = 0;
    friend void PrintTo(const Pixel& pixel, std::ostream* out) {
        *out << pixel.x << ", " << pixel.y;
    }
};

// What the game reads from the board while the pointer is on `pixel`.
BoardReading readingAt(Pixel pixel) {
    const boardemu::Record record = boardemu::formatRecord(boardsim::aimAtPixel(pixel.x, pixel.y));
    BoardReading reading;
    EXPECT_TRUE(parseBoardRecord(record, reading));
    return reading;
}

class PointerAimTest : public testing::TestWithParam<Pixel> {};

// The middle target is clicked on its centre, so that reading is the centre.
TEST(PointerAimCentre, MiddleOfTheWindowIsStraightAhead) {
    const boardemu::Record record = boardemu::formatRecord(boardsim::aimAtPixel(640, 360));
    EXPECT_EQ(boardemu::recordText(record), "+000.00 +000.00 +000.00 FF");
}

TEST_P(PointerAimTest, GameAimsWithinAPixelOfThePointer) {
    const BoardReading centre = readingAt({640, 360});
    const AimModel model(kViewDistance, kPhysicalWidth, kPhysicalHeight, centre.yaw, centre.pitch,
                         1280.0, 720.0);
    const BoardReading reading = readingAt(GetParam());
    // Readings come in hundredths of a degree: about half a pixel here.
    EXPECT_LE(std::abs(model.screenX(reading.yaw) - GetParam().x), 1) << "yaw " << reading.yaw;
    EXPECT_LE(std::abs(model.screenY(reading.pitch) - GetParam().y), 1)
        << "pitch " << reading.pitch;
}

// Corners, edges, the calibration targets' centres, points on both sides of
// the middle, and a pointer beyond the game's window on a larger screen.
INSTANTIATE_TEST_SUITE_P(
    WindowPixels, PointerAimTest,
    testing::Values(Pixel{0, 0}, Pixel{1279, 0}, Pixel{0, 719}, Pixel{1279, 719}, Pixel{640, 64},
                    Pixel{640, 656}, Pixel{64, 360}, Pixel{1216, 360}, Pixel{639, 361},
                    Pixel{641, 359}, Pixel{123, 456}, Pixel{1001, 77}, Pixel{2500, 1400}),
    [](const testing::TestParamInfo<Pixel>& info) {
        return "x" + std::to_string(info.param.x) + "y" + std::to_string(info.param.y);
    });

TEST(PointerAimDirection, LeftAndUpAreLargerAngles) {
    const boardemu::RecordFields leftUp = boardsim::aimAtPixel(100, 100);
    const boardemu::RecordFields rightDown = boardsim::aimAtPixel(1200, 700);
    EXPECT_GT(leftUp.yaw, 0.0);
    EXPECT_GT(leftUp.pitch, 0.0);
    EXPECT_LT(rightDown.yaw, 0.0);
    EXPECT_LT(rightDown.pitch, 0.0);
    EXPECT_FALSE(leftUp.shotEnabled || leftUp.firePressed);
}

}  // namespace
