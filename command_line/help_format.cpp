/*
 * Lays out --help by overriding parts of CLI11's formatter. Descriptions and the footer go through
 * wrapText, while an option's name and value are rewritten in a plainer form. The constructor's
 * column and the width left for option descriptions (80 - 24 = 56) come from the same constant, so
 * the two stay in step.
 */
#include "help_format.h"

#include <sstream>
#include <vector>

namespace command_line {

namespace {

// The column the option's description starts in.
constexpr std::size_t kOptionColumn = 24;

}  // namespace

std::string wrapText(const std::string& text, std::size_t width, std::size_t indent) {
    std::string wrapped;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        std::istringstream words(text.substr(start, end - start));
        std::string line;
        for (std::string word; words >> word;) {
            // The 1 is the space before the word. With width 5 and no indent, "aa bb" just fits (2
            // + 1 + 2) and "cc" starts a new line. A word longer than the width is not split.
            if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
                wrapped += line + "\n" + std::string(indent, ' ');
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        wrapped += line;
        // Steps over the blank line. After the last paragraph this lands past the end of the text,
        // so no separator is added and the loop ends.
        start = end + 2;
        if (start < text.size()) wrapped += "\n\n" + std::string(indent, ' ');
    }
    return wrapped;
}

HelpFormatter::HelpFormatter() { column_width(kOptionColumn); }

std::string HelpFormatter::make_description(const CLI::App* app) const {
    const std::string description = app->get_description();
    return description.empty() ? std::string() : wrapText(description, kHelpWidth) + "\n";
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
    const std::string footer = app->get_footer();
    return footer.empty() ? std::string() : wrapText(footer, kHelpWidth) + "\n";
}

std::string HelpFormatter::make_option_name(const CLI::Option* option, bool positional) const {
    const std::string names = CLI::Formatter::make_option_name(option, positional);
    std::string plain;
    bool inValue = false;
    for (const char c : names) {
        // The opening brace is tested before the append and the closing one after it, so both are
        // dropped: "--a,--b{false}" becomes "--a, --b".
        if (c == '{') inValue = true;
        if (!inValue) plain += c == ',' ? std::string(", ") : std::string(1, c);
        if (c == '}') inValue = false;
    }
    return plain;
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (option->get_type_size() == 0 || option->get_type_name().empty()) return {};
    return " " + option->get_type_name();
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    // CLI11 indents every line after the first to the description's column.
    std::string text = wrapText(option->get_description(), kHelpWidth - kOptionColumn);
    return text;
}

}  // namespace command_line
