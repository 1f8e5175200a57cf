// boardsim: runs a command with the emulated board attached.
#include <cstdio>
#include <string>
#include <vector>

#include "boardemu/usb_testbed.h"
#include "boardsim_options.h"
#include "program_version.h"
#include "simulation.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<boardsim::Options> options = boardsim::parseOptions(arguments, error);
    if (!options) {
        std::fputs(error.c_str(), stderr);
        return 2;
    }
    if (options->help) {
        std::fputs(boardsim::kHelpText, stdout);
        return 0;
    }
    if (options->version) {
        printProgramVersion("boardsim");
        return 0;
    }
    // Hot-plug uevents only reach the command when boardsim itself runs
    // under the preload.
    boardemu::UsbTestbed::reexecUnderPreload(argv);
    return boardsim::runSimulation(*options);
}
