#pragma once

#include <optional>

// boardprobe reads no options, but answers the two that every program
// answers: --help (what it does) and --version, each on standard output
// with status 0. Every other argument is ignored, as it always was.
// Answers the exit status when one of the two was asked for (the first
// given wins), nothing otherwise.
std::optional<int> answerHelpOrVersion(int argc, char** argv);
