/*
 * Builds the single line that refuses a command line: badUseLine frames the text, and shownValue
 * makes a user's value fit to stand in it.
 */
#include "bad_use.h"

namespace command_line {

namespace {

// Enough to recognise a mistake; a pasted paragraph is not echoed whole.
constexpr std::size_t kLongestShownValue = 60;

}  // namespace

std::string badUseLine(std::string_view program, std::string_view wrong, std::string_view takes) {
    std::string line(program);
    line += ": ";
    line += wrong;
    if (!takes.empty()) {
        line += "; ";
        line += takes;
    }
    line += " (see ";
    line += program;
    line += " --help)\n";
    return line;
}

std::string shownValue(std::string_view value) {
    if (value.empty()) return "\"\"";
    std::string shown;
    for (const char c : value.substr(0, kLongestShownValue)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7f ? c : '?';
    }
    if (value.size() > kLongestShownValue) shown += "...";
    return shown;
}

}  // namespace command_line
