// The mouse button as the board's fire button: quick clicks are stretched so
// that the calibration, which looks five times a second, sees them.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "fire_button.h"

namespace {

using std::chrono::milliseconds;

struct Sample {
    int atMs = 0;
    bool buttonDown = false;
    bool firePressed = false;  // expected
};

struct Timeline {
    const char* name;
    friend void PrintTo(const Timeline& value, std::ostream* out) { *out << value.name; }
    std::vector<Sample> samples;
};

class FireButtonTest : public testing::TestWithParam<Timeline> {};

TEST_P(FireButtonTest, ReportsFireAsExpected) {
    boardsim::FireButton button;
    const auto origin = boardsim::FireButton::Clock::now();
    for (const Sample& sample : GetParam().samples) {
        EXPECT_EQ(button.update(sample.buttonDown, origin + milliseconds(sample.atMs)),
                  sample.firePressed)
            << "at " << sample.atMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, FireButtonTest,
    testing::Values(
        Timeline{"Idle", {{0, false, false}, {1000, false, false}}},
        Timeline{"QuickClickLastsTheMinimum",
                 {{0, true, true},
                  {40, false, true},
                  {249, false, true},
                  {250, false, false},
                  {400, false, false}}},
        Timeline{"LongPressEndsWithTheButton",
                 {{0, true, true}, {250, true, true}, {900, true, true}, {901, false, false}}},
        Timeline{"SecondClickWithinTheMinimumMerges",
                 {{0, true, true},
                  {50, false, true},
                  {100, true, true},
                  {150, false, true},
                  {250, false, false}}},
        Timeline{"ClickAfterTheMinimumIsANewPress",
                 {{0, true, true},
                  {30, false, true},
                  {260, false, false},
                  {300, true, true},
                  {320, false, true},
                  {549, false, true},
                  {550, false, false}}}),
    [](const testing::TestParamInfo<Timeline>& info) { return info.param.name; });

}  // namespace
