/*
 * Turns the command line into either a filled `CheckOptions` or a message and exit status to stop
 * with. The parser writes straight into the local `options`, which is handed on only once the
 * whole line has been accepted.
 */
#include "check_options.h"

#include <string>

#include "parse_command_line.h"
#include "program_version.h"

namespace {

// A length of run: at most about four months.
constexpr double kLongestRunSeconds = 1.0e7;

// A validator answers with an error text, and an empty text means the value is accepted.
std::string checkFileName(const std::string& text) {
    return text.empty() ? "an empty file name" : "";
}

}  // namespace

ParsedCommandLine parseCheckOptions(int argc, const char* const* argv) {
    CheckOptions options;
    command_line::App app{
        "Measures the health of the Kestova board: how often and how fast it answers, its faults, "
        "the noise and drift of its angles at rest, and its fire and shot flags.",
        "boardcheck"};
    // Both checks must pass: 0 is refused, while 10000000 seconds, about 116 days, is still
    // accepted.
    app.add_option("--seconds", options.seconds, "length of the run (default 10)")
        ->check(command_line::numberAbove(0.0))
        ->check(command_line::numberAtMost(kLongestRunSeconds))
        ->type_name("N");
    app.add_option("--csv", options.csvPath, "write every request and its reading to FILE")
        ->check(CLI::Validator(checkFileName, "", "a file name"))
        ->type_name("FILE");
    app.add_flag("--json", options.json, "print the summary as JSON");
    app.add_option("--plot", options.plotPath, "draw yaw, pitch and roll over time into FILE.svg")
        ->check(CLI::Validator(checkFileName, "", "a file name"))
        ->type_name("FILE.svg");
    app.set_version_flag("--version", std::string("boardcheck ") + kProgramVersion,
                         "print boardcheck's version and exit");
    app.footer(
        "On a terminal a live view runs until the time is up or Ctrl+C; then the summary with a "
        "verdict per figure.\n\n"
        "Exit status: 0 no figure bad, 1 no board (or it went away), 2 bad use, 3 a figure bad.");

    ParsedCommandLine parsed;
    // A value here means the program should end, for help as well as for an error;
    // `parsed.options` then stays empty, which tells the caller not to run.
    if (const auto stop = parseCommandLine(app, argc, argv)) {
        parsed.exitStatus = stop->exitStatus;
        parsed.message = stop->message;
        return parsed;
    }
    parsed.options = options;
    return parsed;
}
