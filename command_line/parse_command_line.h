#pragma once

#include <optional>
#include <string>

#include "command_line_app.h"

// Why a program ends at once instead of running, after its command line:
// --help or --version (status 0, `message` for standard output) or bad use
// (status 2, `message` for standard error: the one line of badUseLine).
struct CommandLineStop {
    int exitStatus = 0;
    std::string message;
};

// Parses the command line into `app`, the way every program of the tree
// answers it; nothing when the program is to run. A refusal names what was
// wrong and what the option takes in the program's own words, whatever
// CLI11 said.
std::optional<CommandLineStop> parseCommandLine(command_line::App& app, int argc,
                                                const char* const* argv);
