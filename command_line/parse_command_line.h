#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

// Why a program ends at once instead of running, after its command line:
// --help or --version (status 0, `message` for standard output) or bad use
// (status 2, `message` for standard error).
struct CommandLineStop {
    int exitStatus = 0;
    std::string message;
};

// Parses the command line into `app`, the way every program of the tree
// answers it; nothing when the program is to run. `refusal` turns CLI11's
// reason into the program's own message for bad use (its name, its usage,
// the trailing newline).
template <typename Refusal>
std::optional<CommandLineStop> parseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                                Refusal refusal) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return CommandLineStop{0, app.help()};
    } catch (const CLI::CallForVersion& version) {
        return CommandLineStop{0, version.what() + std::string("\n")};
    } catch (const CLI::ParseError& error) {
        return CommandLineStop{2, refusal(std::string(error.what()))};
    }
    return std::nullopt;
}
