#pragma once

#include <optional>
#include <string>
#include <vector>

// What boardcheck was asked to do.
struct CheckOptions {
    double seconds = 10.0;  // length of the run; positive
    std::string csvPath;    // "" : no capture
    std::string plotPath;   // "" : no plot
    bool json = false;      // the summary as JSON on standard output
};

// The outcome of reading the command line: options to run with, or the
// exit status to end with at once after `message` (help on standard output
// with status 0, a usage error on standard error with status 2).
struct ParsedCommandLine {
    std::optional<CheckOptions> options;
    int exitStatus = 0;
    std::string message;
};

ParsedCommandLine parseCheckOptions(int argc, const char* const* argv);
