#include "next_step.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include <libusb.h>

namespace {

// The software board's command for this game: the build tree's own when
// the game runs from it, else the installed one.
std::string mouseCommand() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (!error && access("../emulator/boardsim", X_OK) == 0 && access("gallery", X_OK) == 0)
        return "cd " + here.string() + " && ../emulator/boardsim --follow-mouse -- ./gallery";
    return "boardsim --follow-mouse -- gallery";
}

}  // namespace

std::string nextStepWithoutBoard(int openError) {
    if (openError == LIBUSB_ERROR_ACCESS) {
        return "The board is plugged in, but this user may not open it: install its udev rule "
               "(\"Board permissions\" in the README, /usr/share/doc/gallery/README.md.gz when "
               "installed), or start the game as root for a test.";
    }
    return "Plug the board in (USB 16c0:05dc) and start the game again, or play with the mouse: " +
           mouseCommand();
}
