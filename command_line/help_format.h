#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

namespace command_line {

// The width every program's --help keeps to.
constexpr std::size_t kHelpWidth = 80;

// `text` with its lines joined into paragraphs (a blank line ends one) and
// each paragraph broken at spaces so that no line is wider than `width`.
std::string wrapText(const std::string& text, std::size_t width, std::size_t indent = 0);

// --help as every program of the tree shows it: 80 columns, option names as
// a user types them ("--fit-aim, --no-fit-aim"), the value's name after them
// and nothing of the parser's own ("Excludes:", "{false}", "FLOAT in [0 - 1]").
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter();
    std::string make_description(const CLI::App* app) const override;
    std::string make_footer(const CLI::App* app) const override;
    std::string make_option_name(const CLI::Option* option, bool positional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
};

}  // namespace command_line
