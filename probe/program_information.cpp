#include "program_information.h"

#include <cstdio>
#include <cstring>

#include "program_version.h"

namespace {

const char* const kHelpText =
    "usage: boardprobe [--help | --version]\n"
    "Lists the USB devices, opens the Kestova board (16c0:05dc) and prints its\n"
    "answers, one line of eight byte values (the record's first 8 bytes, in decimal)\n"
    "per answer, until Ctrl+C (SIGINT) or SIGTERM; a second one ends it at once.\n"
    "Other arguments are ignored.\n"
    "\n"
    "Exit status: 0 after a stop, 1 when the board is not in the list or cannot be\n"
    "opened, or when standard output fails (\"boardprobe: write error: REASON\").\n"
    "See boardprobe(1).\n";

}  // namespace

std::optional<int> answerHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelpText, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            printProgramVersion("boardprobe");
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return std::nullopt;
}
