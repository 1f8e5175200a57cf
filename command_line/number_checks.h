#pragma once

#include <CLI/CLI.hpp>

namespace command_line {

// What a numeric option's text must be before any bound is looked at.
enum class NumberKind {
    Real,   // a finite decimal number: NaN and infinities are refused
    Whole,  // a whole decimal number
    Count,  // a whole decimal number, not negative
};

// Refuses text that is not a finite number of `kind`. Every numeric option
// of a command_line::App gets it as its first check; its name ("a number",
// "a whole number") starts what the option takes.
CLI::Validator numberOfKind(NumberKind kind);

// Bounds, each named by what it lets through ("from 0 to 1", "above 0"), so
// that a bad-use line says what the option takes.
CLI::Validator numberFrom(double least, double most);  // least <= value <= most
CLI::Validator numberAbove(double bound);              // value > bound
CLI::Validator numberAtLeast(double least);            // value >= least
CLI::Validator numberAtMost(double most);              // value <= most

}  // namespace command_line
