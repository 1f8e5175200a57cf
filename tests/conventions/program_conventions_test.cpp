// The conventions a Linux user reaches for first, for every program: --help
// says what it does and exits 0 without doing it; --version prints one line,
// "NAME VERSION". Both on standard output, nothing on standard error.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process/child_process.h"
#include "program_version.h"

namespace {

using namespace std::chrono_literals;

struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;
};

ProgramRun runProgram(const std::vector<std::string>& argv) {
    process::ChildOptions options;
    options.argv = argv;
    // No display and no board: a program that started its real work
    // instead would fail, or print its listing.
    options.environment = {"DISPLAY"};
    process::ChildProcess child(options);
    EXPECT_TRUE(child.started()) << child.error();
    const auto status = child.waitForExit(20s);
    EXPECT_TRUE(status) << argv.front() << " did not end";
    return {status ? status->shellStatus() : -1, child.standardOutput(), child.standardError()};
}

struct Program {
    const char* name;
    const char* path;
    std::vector<std::string> helpNames;  // every spelling of help it takes
};

class ProgramConventions : public testing::TestWithParam<Program> {};

TEST_P(ProgramConventions, VersionIsOneLineWithTheNameAndTheProjectsVersion) {
    const ProgramRun version = runProgram({GetParam().path, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string(GetParam().name) + " " + kProgramVersion + "\n");
    EXPECT_EQ(version.errors, "");
}

TEST_P(ProgramConventions, HelpNamesTheProgramAndVersionAndDoesNothingElse) {
    for (const std::string& help : GetParam().helpNames) {
        SCOPED_TRACE(help);
        const ProgramRun answer = runProgram({GetParam().path, help});
        EXPECT_EQ(answer.status, 0);
        EXPECT_NE(answer.output.find(GetParam().name), std::string::npos) << answer.output;
        EXPECT_NE(answer.output.find("--version"), std::string::npos) << answer.output;
        // boardprobe's listing, the game's board search: neither started.
        EXPECT_EQ(answer.output.find("## USB DEVICES ##"), std::string::npos) << answer.output;
        EXPECT_EQ(answer.errors, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramConventions,
                         testing::Values(Program{"gallery", GALLERY_PATH, {"--help", "-h"}},
                                         Program{"boardprobe", BOARDPROBE_PATH, {"--help"}},
                                         Program{"boardcheck", BOARDCHECK_PATH, {"--help", "-h"}},
                                         Program{"boardsim", BOARDSIM_PATH, {"--help", "-h"}},
                                         Program{
                                             "boardpointer", BOARDPOINTER_PATH, {"--help", "-h"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// boardprobe reads no options: any other argument is ignored, so it lists
// the devices as it does without one.
TEST(Boardprobe, IgnoresEveryOtherArgument) {
    for (const char* argument : {"-h", "--bogus", "stray", "-V"}) {
        SCOPED_TRACE(argument);
        const ProgramRun probe = runProgram({BOARDPROBE_PATH, argument});
        EXPECT_EQ(probe.output.rfind("## USB DEVICES ##\n", 0), 0u) << probe.output;
    }
}

}  // namespace
