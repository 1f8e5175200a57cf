#pragma once

#include <string>
#include <string_view>

namespace command_line {

// The one line every program of the tree gives for bad use: its name, what
// was wrong, what it takes (may be empty), then where the help is.
//   gallery: --volume abc: not a number; --volume takes a number from 0 to 1 (see gallery --help)
std::string badUseLine(std::string_view program, std::string_view wrong, std::string_view takes);

// `value` as a bad-use line shows it: printable, short, and visible when
// empty.
std::string shownValue(std::string_view value);

}  // namespace command_line
