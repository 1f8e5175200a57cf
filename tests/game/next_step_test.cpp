// What to do next without a board: on the console the command that plays
// with the mouse; in the message window of a start from the menu the menu's
// own entry, not a command nobody there can type.
#include <gtest/gtest.h>

#include <libusb.h>

#include "next_step.h"

namespace {

TEST(NextStep, TheMenusWindowPointsToItsPlayWithTheMouseEntry) {
    const std::string forMenu = nextStepWithoutBoard(LIBUSB_ERROR_NOT_FOUND, NextStepFor::Menu);
    EXPECT_NE(forMenu.find("\"Play with the Mouse\" in the menu"), std::string::npos) << forMenu;
    EXPECT_EQ(forMenu.find("boardsim"), std::string::npos) << forMenu;
    EXPECT_EQ(forMenu.find("--"), std::string::npos) << forMenu;
    const std::string forConsole =
        nextStepWithoutBoard(LIBUSB_ERROR_NOT_FOUND, NextStepFor::Console);
    EXPECT_NE(forConsole.find("boardsim --follow-mouse -- "), std::string::npos) << forConsole;
}

TEST(NextStep, ABoardThisUserMayNotOpenGetsTheRuleEitherWay) {
    for (const NextStepFor reader : {NextStepFor::Console, NextStepFor::Menu})
        EXPECT_NE(nextStepWithoutBoard(LIBUSB_ERROR_ACCESS, reader).find("udev rule"),
                  std::string::npos);
}

}  // namespace
