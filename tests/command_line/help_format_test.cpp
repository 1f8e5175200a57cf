// --help in 80 columns: descriptions, option texts and footers are wrapped
// at spaces, and nothing of the parser's own notation shows.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "command_line_app.h"
#include "help_format.h"

namespace {

TEST(WrapText, BreaksAtSpacesWithinTheWidthAndKeepsParagraphs) {
    EXPECT_EQ(command_line::wrapText("one two three four", 9), "one two\nthree\nfour");
    EXPECT_EQ(command_line::wrapText("one\ntwo\n\nthree", 80), "one two\n\nthree");
    // A word longer than the line stands alone rather than being cut.
    EXPECT_EQ(command_line::wrapText("a verylongword b", 5), "a\nverylongword\nb");
}

TEST(HelpFormatter, KeepsTo80ColumnsAndShowsOnlyTheValuesName) {
    command_line::App app(std::string(300, 'x').replace(10, 1, " ").replace(100, 1, " ") +
                              " and a description long enough to wrap twice over the width",
                          "prog");
    bool loud = false;
    bool quiet = false;
    CLI::Option* loudFlag = app.add_flag("--loud", loud, "loud");
    app.add_flag("--quiet", quiet, "quiet")->excludes(loudFlag);
    double share = 0.5;
    app.add_option("--share", share,
                   "a share, described at such length that one line of the help cannot hold it, "
                   "so that it wraps")
        ->type_name("SHARE")
        ->check(command_line::numberFrom(0, 1));
    app.footer(
        "A footer that is long enough to need wrapping when the help is shown in eighty "
        "columns, as it is.");
    const std::string help = app.help();
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // The one word longer than a line stands alone.
        if (line.find(std::string(80, 'x')) == std::string::npos) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
    EXPECT_NE(help.find("  --share SHARE "), std::string::npos) << help;
    for (const char* notation : {"Excludes", "FLOAT", "[0 - 1]", "=0.5"})
        EXPECT_EQ(help.find(notation), std::string::npos) << notation << " in\n" << help;
}

}  // namespace
