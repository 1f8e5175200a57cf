// The mouse button as the board's fire button: a click is pressed until an
// answer has carried it to the program and released until one has carried
// the release, so a program sees every click once at whatever pace it reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "fire_button.h"

namespace {

// One look at the pointer and what the answers have carried so far.
struct Look {
    bool down = false;
    bool clicked = false;
    std::uint64_t answeredPressed = 0;
    std::uint64_t answeredReleased = 0;
    bool firePressed = false;  // expected
};

struct Timeline {
    const char* name;
    friend void PrintTo(const Timeline& value, std::ostream* out) { *out << value.name; }
    std::vector<Look> looks;
};

class FireButtonTest : public testing::TestWithParam<Timeline> {};

TEST_P(FireButtonTest, ReportsFireAsExpected) {
    boardsim::FireButton button;
    int number = 0;
    for (const Look& look : GetParam().looks) {
        ++number;
        EXPECT_EQ(
            button.update(look.down, look.clicked, look.answeredPressed, look.answeredReleased),
            look.firePressed)
            << "look " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, FireButtonTest,
    testing::Values(Timeline{"Idle", {{false, false, 0, 5, false}, {false, false, 0, 9, false}}},
                    // A click between two looks: pressed until an answer carried it,
                    // however many looks that takes (a program reading slowly).
                    Timeline{"AQuickClickLastsUntilAnAnswerCarriedIt",
                             {{false, true, 0, 3, true},
                              {false, false, 0, 3, true},
                              {false, false, 0, 4, true},
                              {false, false, 1, 4, false},
                              {false, false, 1, 5, false}}},
                    Timeline{"ALongPressEndsWithTheButton",
                             {{true, true, 0, 0, true},
                              {true, false, 5, 0, true},
                              {true, false, 40, 0, true},
                              {false, false, 41, 0, false}}},
                    // The next click waits until the release has gone out.
                    Timeline{"AReleaseLastsUntilAnAnswerCarriedIt",
                             {{true, true, 0, 2, true},
                              {false, false, 1, 2, false},
                              {true, true, 1, 2, false},
                              {false, false, 1, 2, false},
                              {false, false, 1, 3, true},
                              {false, false, 2, 3, false}}},
                    // Two clicks before the program read the first: two presses.
                    Timeline{"ASecondClickBeforeTheFirstWasReadComesAfterIt",
                             {{false, true, 0, 0, true},
                              {false, true, 0, 0, true},
                              {false, false, 1, 0, false},
                              {false, false, 1, 1, true},
                              {false, false, 2, 1, false},
                              {false, false, 2, 2, false}}},
                    // A burst faster than the program reads: each click in turn.
                    Timeline{"ThreeClicksBeforeTheFirstWasReadAreThreePresses",
                             {{false, true, 0, 0, true},
                              {false, true, 0, 0, true},
                              {false, true, 0, 0, true},
                              {false, false, 1, 0, false},
                              {false, false, 1, 1, true},
                              {false, false, 2, 1, false},
                              {false, false, 2, 2, true},
                              {false, false, 3, 2, false},
                              {false, false, 3, 3, false}}}),
    [](const testing::TestParamInfo<Timeline>& info) { return info.param.name; });

// A program that reads nothing for a while gets at most a second's burst
// after the press it was shown first.
TEST(FireButtonBurst, ClicksBeyondTheMostThatWaitAreDropped) {
    boardsim::FireButton button;
    std::uint64_t pressedAnswers = 0;
    std::uint64_t releasedAnswers = 0;
    for (int click = 0; click < 3 * boardsim::FireButton::kMostWaitingClicks; ++click)
        button.update(false, true, pressedAnswers, releasedAnswers);
    // The program reads again: each answer carries what the button says.
    int presses = 0;
    bool pressed = false;
    for (int answer = 0; answer < 100; ++answer) {
        const bool now = button.update(false, false, pressedAnswers, releasedAnswers);
        presses += now && !pressed;
        pressed = now;
        ++(now ? pressedAnswers : releasedAnswers);
    }
    EXPECT_EQ(presses, 1 + boardsim::FireButton::kMostWaitingClicks);
}

}  // namespace
