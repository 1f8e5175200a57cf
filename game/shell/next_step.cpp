/*
 * Chooses the advice for a player without a usable board. The access error is tested first and
 * answers both readers alike, because plugging in again would not help there; only for other
 * errors does the reader decide between a menu entry and a typed command.
 */
#include "next_step.h"

#include <libusb.h>

#include "typed_command.h"

std::string nextStepWithoutBoard(int openError, NextStepFor reader) {
    if (openError == LIBUSB_ERROR_ACCESS) {
        return "The board is plugged in, but this user may not open it: install its udev rule "
               "(\"Board permissions\" in the README, /usr/share/doc/gallery/README.md.gz when "
               "installed), or start the game as root for a test.";
    }
    if (reader == NextStepFor::Menu) {
        return "Plug the board in (USB 16c0:05dc) and start the game again, or play with the "
               "mouse: choose \"Play with the Mouse\" in the menu, beside the game.";
    }
    return "Plug the board in (USB 16c0:05dc) and start the game again, or play with the mouse: " +
           command_line::commandFor("emulator", "boardsim") + " --follow-mouse -- " +
           command_line::commandFor("game", "gallery");
}
