// The conventions a Linux user reaches for first, for every program: --help
// says what it does in 80 columns and exits 0 without doing it; --version
// prints one line, "NAME VERSION"; both on standard output, nothing on
// standard error. Bad use is one line in one form, whatever the program,
// and no numeric option or settings key takes a number that is not finite.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process/child_process.h"
#include "program_version.h"
#include "support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

// Runs the built programs as child processes and holds their exit status and both output streams
// to conventions they share. The suites are mostly tables of cases: a test turns its case into an
// argument list, runProgram runs it, and the ProgramRun it returns is compared with the expected
// text. Version and help come first, then the form of the bad-use line, then numbers that are not
// finite in options and in the settings file, and last bash completion. The paths of the programs
// and of the completion files are macros that the build must define.
struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// Waits at most 20 s for the program to end. A program that does not start or does not end is
// recorded as a failure without stopping the test, and the caller then gets status -1, which
// matches none of the statuses expected here.
ProgramRun runProgram(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment = {}) {
    process::ChildOptions options;
    options.argv = argv;
    // No display and no board: a program that started its real work
    // instead would fail, or print its listing.
    options.environment = {"DISPLAY"};
    // The caller's entries are added to the one above rather than replacing it, so a test that
    // sets XDG_CONFIG_HOME still runs without a display.
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    process::ChildProcess child(options);
    EXPECT_TRUE(child.started()) << child.error();
    const auto status = child.waitForExit(20s);
    EXPECT_TRUE(status) << argv.front() << " did not end";
    return {status ? status->shellStatus() : -1, child.standardOutput(), child.standardError()};
}

// One program under test. The name is more than a label: --version must print it exactly, and the
// help must contain it.
struct Program {
    const char* name;
    const char* path;
    std::vector<std::string> helpNames;  // every spelling of help it takes
};

// googletest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Program& c, std::ostream* out) { *out << c.name; }

class ProgramConventions : public testing::TestWithParam<Program> {};

TEST_P(ProgramConventions, VersionIsOneLineWithTheNameAndTheProjectsVersion) {
    const ProgramRun version = runProgram({GetParam().path, "--version"});
    EXPECT_EQ(version.status, 0);
    // Compared as a whole, so a second line, a missing newline or extra words would fail.
    EXPECT_EQ(version.output, std::string(GetParam().name) + " " + kProgramVersion + "\n");
    EXPECT_EQ(version.errors, "");
}

TEST_P(ProgramConventions, HelpNamesTheProgramAndVersionAndDoesNothingElse) {
    // The spellings are run one after another in a single test; the trace says which of them
    // failed.
    for (const std::string& help : GetParam().helpNames) {
        SCOPED_TRACE(help);
        const ProgramRun answer = runProgram({GetParam().path, help});
        EXPECT_EQ(answer.status, 0);
        // The help's wording is left free: the name and --version may stand anywhere in it.
        EXPECT_NE(answer.output.find(GetParam().name), std::string::npos) << answer.output;
        EXPECT_NE(answer.output.find("--version"), std::string::npos) << answer.output;
        // boardprobe's listing, the game's board search: neither started.
        EXPECT_EQ(answer.output.find("## USB DEVICES ##"), std::string::npos) << answer.output;
        EXPECT_EQ(answer.errors, "");
    }
}

TEST_P(ProgramConventions, HelpKeepsTo80Columns) {
    const ProgramRun answer = runProgram({GetParam().path, "--help"});
    // getline drops the newline, so a line may have 80 characters besides it. The size is in
    // bytes, so a character outside ASCII would count more than once.
    std::istringstream lines(answer.output);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// boardprobe has one spelling because it ignores -h, as the test after this one shows. The last
// argument names the tests; googletest needs those names to be unique and made of letters and
// digits.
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
    // "-h" and "-V" are here because they look like short forms of help and version, yet
    // boardprobe lists its devices for them too.
    for (const char* argument : {"-h", "--bogus", "stray", "-V"}) {
        SCOPED_TRACE(argument);
        const ProgramRun probe = runProgram({BOARDPROBE_PATH, argument});
        // The heading must be the very first output, so no complaint about the argument may come
        // before it on standard output.
        EXPECT_EQ(probe.output.rfind("## USB DEVICES ##\n", 0), 0u) << probe.output;
    }
}

// Bad use, in every program: "NAME: what was wrong[; what it takes] (see
// NAME --help)", one line on standard error, status 2, nothing else.
struct BadUse {
    // Labels the test, while `program` below is the name the program gives itself in its message.
    const char* name;
    const char* program;
    const char* path;
    // Without the program itself: the test puts the path in front.
    std::vector<std::string> arguments;
    // Holds both halves, what was wrong and what is taken, joined by "; " where the second is
    // given. The test adds the name in front and the hint to --help behind.
    const char* wrong;  // what the line says between the name and the help
};

void PrintTo(const BadUse& c, std::ostream* out) { *out << c.name; }

class BadUseLine : public testing::TestWithParam<BadUse> {};

TEST_P(BadUseLine, NamesTheProgramWhatWasWrongWhatItTakesAndTheHelp) {
    // The program is started by its path, but its message must use the bare name, so a program
    // that echoed argv[0] with its directories would fail.
    std::vector<std::string> argv{GetParam().path};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const ProgramRun run = runProgram(argv);
    const std::string program = GetParam().program;
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, program + ": " + GetParam().wrong + " (see " + program + " --help)\n");
    // Nothing may go to standard output, so a pipe reading from the program gets no stray text.
    EXPECT_EQ(run.output, "");
}

// A case should have one thing wrong, so the rest of its command line is what the program needs:
// the boardsim cases end with "--" and a command, and the one for --screen adds --follow-mouse.
// There "22,13,4" fails for its count, since two or four numbers are taken, and "0:none" fails
// because N starts at 1.
INSTANTIATE_TEST_SUITE_P(
    Programs, BadUseLine,
    testing::Values(
        BadUse{"GalleryVolumeWords",
               "gallery",
               GALLERY_PATH,
               {"--volume", "abc"},
               "--volume abc: not a number; --volume takes a number from 0 to 1"},
        BadUse{"GalleryPlayersWords",
               "gallery",
               GALLERY_PATH,
               {"--players", "two"},
               "--players two: not a whole number; --players takes a whole number from 1 to 2"},
        BadUse{"GalleryVolumeAlone",
               "gallery",
               GALLERY_PATH,
               {"--volume"},
               "--volume without a value; --volume takes a number from 0 to 1"},
        BadUse{"GallerySoundAndMute",
               "gallery",
               GALLERY_PATH,
               {"--mute", "--sound"},
               "--sound and --mute may not be given together"},
        BadUse{
            "GalleryUnknownOption", "gallery", GALLERY_PATH, {"--bogus"}, "unknown option --bogus"},
        BadUse{"GalleryStrayArgument",
               "gallery",
               GALLERY_PATH,
               {"stray"},
               "unexpected argument stray; gallery takes options only"},
        BadUse{"GalleryFlagWithAValue",
               "gallery",
               GALLERY_PATH,
               {"--fit-aim=maybe"},
               "--fit-aim takes no value"},
        BadUse{"BoardcheckSecondsZero",
               "boardcheck",
               BOARDCHECK_PATH,
               {"--seconds", "0"},
               "--seconds 0: out of range; --seconds takes a number above 0 and up to 10000000"},
        BadUse{"BoardpointerBackend",
               "boardpointer",
               BOARDPOINTER_PATH,
               {"--backend", "wayland"},
               "--backend wayland: no such backend; --backend takes auto, uinput or xtest"},
        BadUse{"BoardsimScreen",
               "boardsim",
               BOARDSIM_PATH,
               {"--screen", "22,13,4", "--follow-mouse", "--", "true"},
               "--screen 22,13,4: 3 numbers; --screen takes HY,HP or HY,HP,OY,OP in degrees: "
               "half-angles above 0 and below 80, offsets from -45 to 45"},
        BadUse{"BoardsimBoards",
               "boardsim",
               BOARDSIM_PATH,
               {"--boards", "3", "--", "true"},
               "--boards 3: out of range; --boards takes 1 or 2"},
        BadUse{"BoardsimDelay",
               "boardsim",
               BOARDSIM_PATH,
               {"--delay", "-5", "--", "true"},
               "--delay -5: out of range; --delay takes whole milliseconds from 0 to 3600000"},
        BadUse{"BoardsimGlitch",
               "boardsim",
               BOARDSIM_PATH,
               {"--glitch", "0:none", "--", "true"},
               "--glitch 0:none: N out of range; --glitch takes N:MODE, N from 1 to 1000000, MODE "
               "none, stall, garbled, short:LEN (LEN 0 to 25) or late:MS (MS 1 to 3600000)"},
        BadUse{"BoardsimUnknownOption",
               "boardsim",
               BOARDSIM_PATH,
               {"--bogus", "--", "true"},
               "unknown option --bogus"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every numeric option of every program, and every numeric settings key,
// refuses what strtod reads as NaN or an infinity, and a number too large
// for a double.
const std::vector<std::string> kNotFinite = {"nan",  "NaN",      "-nan",  "nan(1)", "inf",
                                             "-inf", "Infinity", "1e999", "-1e999"};

// One place where a program takes a number. The value passed is `before` followed by the number,
// so a number deep inside a longer value can be tested: "5:late:" and "nan" give "5:late:nan".
struct NumericOption {
    const char* name;
    const char* path;
    // Written as typed, dashes included, because the message must repeat it in that form.
    std::string option;
    std::string before;              // what the value starts with ("5:" for --glitch)
    std::vector<std::string> after;  // what the program needs after it
};

void PrintTo(const NumericOption& c, std::ostream* out) { *out << c.name; }

class NumericOptionRefuses : public testing::TestWithParam<NumericOption> {};

TEST_P(NumericOptionRefuses, EveryNumberThatIsNotFinite) {
    const NumericOption& c = GetParam();
    for (const std::string& number : kNotFinite) {
        // Also what the message must show: the whole value as given, not just the part that is not
        // finite.
        const std::string value = c.before + number;
        SCOPED_TRACE(c.option + " " + value);
        std::vector<std::string> argv{c.path, c.option, value};
        // What follows the option has to be there, or the program could refuse the command line
        // for lacking it rather than for the number.
        argv.insert(argv.end(), c.after.begin(), c.after.end());
        const ProgramRun run = runProgram(argv);
        EXPECT_EQ(run.status, 2) << run.output << run.errors;
        // Looks for the option and value between two colons, as in ": --volume nan: ". What comes
        // after is left open because the reason differs between options.
        EXPECT_NE(run.errors.find(": " + c.option + " " + value + ": "), std::string::npos)
            << run.errors;
        // One newline in all: the refusal is a single line, with no usage text after it.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
}

// The command that boardsim's cases end with. `true` exits with 0, so the status 2 the test
// expects is not one the command itself would give.
const std::vector<std::string> kCommand = {"--", "true"};

// Options that take several numbers appear more than once, with the bad number in different
// places. For "22,13,0," the first three lie inside the ranges --screen takes, so the fourth is
// the one at fault; "20," does the same for the second crosshair size.
INSTANTIATE_TEST_SUITE_P(
    Options, NumericOptionRefuses,
    testing::Values(
        NumericOption{"GalleryVolume", GALLERY_PATH, "--volume", "", {}},
        NumericOption{"GalleryPlayers", GALLERY_PATH, "--players", "", {}},
        NumericOption{"GallerySmoothMinCutoff", GALLERY_PATH, "--smooth-min-cutoff", "", {}},
        NumericOption{"GallerySmoothBeta", GALLERY_PATH, "--smooth-beta", "", {}},
        NumericOption{"GalleryCrosshairSize", GALLERY_PATH, "--crosshair-size", "", {}},
        NumericOption{"GalleryCrosshairSizeOfPlayer2", GALLERY_PATH, "--crosshair-size", "20,", {}},
        NumericOption{"BoardcheckSeconds", BOARDCHECK_PATH, "--seconds", "", {}},
        NumericOption{"BoardpointerPollInterval", BOARDPOINTER_PATH, "--poll-interval", "", {}},
        NumericOption{"BoardsimDelay", BOARDSIM_PATH, "--delay", "", kCommand},
        NumericOption{"BoardsimShort", BOARDSIM_PATH, "--short", "", kCommand},
        NumericOption{"BoardsimBus", BOARDSIM_PATH, "--bus", "", kCommand},
        NumericOption{"BoardsimBoards", BOARDSIM_PATH, "--boards", "", kCommand},
        NumericOption{"BoardsimNoise", BOARDSIM_PATH, "--noise", "", kCommand},
        NumericOption{"BoardsimNoisePitch", BOARDSIM_PATH, "--noise", "0.1,", kCommand},
        NumericOption{"BoardsimDrift", BOARDSIM_PATH, "--drift", "", kCommand},
        NumericOption{"BoardsimBounceFire", BOARDSIM_PATH, "--bounce-fire", "", kCommand},
        NumericOption{"BoardsimBounceShot", BOARDSIM_PATH, "--bounce-shot", "", kCommand},
        NumericOption{"BoardsimGlitchEvery", BOARDSIM_PATH, "--glitch", "", kCommand},
        NumericOption{"BoardsimGlitchLate", BOARDSIM_PATH, "--glitch", "5:late:", kCommand},
        NumericOption{
            "BoardsimScreen", BOARDSIM_PATH, "--screen", "", {"--follow-mouse", "--", "true"}},
        NumericOption{"BoardsimScreenOffset",
                      BOARDSIM_PATH,
                      "--screen",
                      "22,13,0,",
                      {"--follow-mouse", "--", "true"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A key of the settings file with the group it stands under. "aim" and "smoothing-beta" are
// written as a line "[aim]" and a line "smoothing-beta=nan".
struct NumericKey {
    const char* name;
    const char* group;
    const char* key;
};

void PrintTo(const NumericKey& c, std::ostream* out) { *out << c.name; }

class NumericKeyRefuses : public testing::TestWithParam<NumericKey> {};

// The settings file is named in one line and ignored; without a board the
// game then ends as it does without the file.
TEST_P(NumericKeyRefuses, EveryNumberThatIsNotFinite) {
    // A directory of the test's own, named to the game through XDG_CONFIG_HOME, so the settings of
    // whoever runs the tests are neither read nor changed.
    support::TemporaryDirectory config;
    // Must come before the file is written: an ofstream does not create missing directories, and
    // the write would fail without a word.
    std::filesystem::create_directory(config.path() / "gallery");
    const std::string settings = config.file("gallery/gallery.conf");
    for (const std::string& number : kNotFinite) {
        SCOPED_TRACE(number);
        // Opening the file empties it, so each round leaves one group and one key. The stream is a
        // temporary that is closed at the end of this statement, so the text is on disk before the
        // game starts.
        std::ofstream(settings) << "[" << GetParam().group << "]\n"
                                << GetParam().key << "=" << number << "\n";
        const ProgramRun run =
            runProgram({GALLERY_PATH}, {"XDG_CONFIG_HOME=" + config.path().string()});
        // The line must start with the full path, so that the user knows which file was passed
        // over.
        EXPECT_EQ(run.errors.rfind("Ignoring " + settings + ": ", 0), 0u) << run.errors;
        // Without the key in the message, a file refused for some other reason would pass as well.
        EXPECT_NE(run.errors.find(GetParam().key), std::string::npos) << run.errors;
        // The game got as far as looking for a board, which shows that a bad settings file does
        // not end it.
        EXPECT_EQ(run.output, "Cannot find Kestova Board.\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, NumericKeyRefuses,
                         testing::Values(NumericKey{"SmoothingMinCutoff", "aim",
                                                    "smoothing-min-cutoff"},
                                         NumericKey{"SmoothingBeta", "aim", "smoothing-beta"},
                                         NumericKey{"Volume", "sound", "volume"},
                                         NumericKey{"Players", "game", "players"},
                                         NumericKey{"CrosshairSize", "player1", "crosshair-size"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each program's bash completion, as the build made it from its --help,
// completes its options, and a value of its choices.
struct Completion {
    const char* name;
    // The first word does double duty: it is also the name of the completion file and part of the
    // function's name, so it must be the bare program name, not a path.
    std::vector<std::string> words;  // the command line, the last word being completed
    // Other completions may be offered beside this one.
    std::string offered;             // one of the completions
};

void PrintTo(const Completion& c, std::ostream* out) { *out << c.name; }

class BashCompletion : public testing::TestWithParam<Completion> {};

TEST_P(BashCompletion, CompletesAnOptionOfEachProgram) {
    const Completion& c = GetParam();
    std::string words;
    // Single quotes keep bash from expanding the words, so a word of a case must not contain a
    // single quote itself.
    for (const std::string& word : c.words) words += " '" + word + "'";
    // For gallery this is "_gallery_completion", the name its completion file must define.
    const std::string function = "_" + c.words.front() + "_completion";
    // Does by hand what bash does when Tab is pressed: it sets COMP_WORDS and COMP_CWORD, calls
    // the function and reads the offers from COMPREPLY, here printed one to a line. COMP_CWORD
    // counts from 0, so the three words "boardpointer", "--backend" and "xt" give 2. The steps are
    // joined by &&, so a missing file or function shows up in the exit status.
    const std::string script = "source '" + std::string(COMPLETIONS_DIR) + "/" + c.words.front() +
                               "' && COMP_WORDS=(" + words +
                               ") && COMP_CWORD=" + std::to_string(c.words.size() - 1) + " && " +
                               function + " && printf '%s\\n' \"${COMPREPLY[@]}\"";
    const ProgramRun run = runProgram({"bash", "-c", script});
    EXPECT_EQ(run.status, 0) << run.errors;
    // Matches a whole line: the newline put in front lets the first offer match like the others,
    // and the one behind keeps a longer option that merely begins with the expected text from
    // passing.
    EXPECT_NE(("\n" + run.output).find("\n" + c.offered + "\n"), std::string::npos)
        << run.output << run.errors;
}

// Besides plain options, the cases cover the "--no-" form of a flag, a choice for an option's
// value ("xt" to "xtest"), and a command after "--", where boardsim must offer commands rather
// than its own options.
INSTANTIATE_TEST_SUITE_P(
    Programs, BashCompletion,
    testing::Values(Completion{"GalleryVolume", {"gallery", "--vol"}, "--volume"},
                    Completion{"GalleryNegatedFlag", {"gallery", "--no-fit"}, "--no-fit-aim"},
                    Completion{"BoardprobeVersion", {"boardprobe", "--ver"}, "--version"},
                    Completion{"BoardcheckSeconds", {"boardcheck", "--sec"}, "--seconds"},
                    Completion{"BoardpointerBackend", {"boardpointer", "--back"}, "--backend"},
                    Completion{
                        "BoardpointerBackendChoice", {"boardpointer", "--backend", "xt"}, "xtest"},
                    Completion{"BoardsimFollowMouse", {"boardsim", "--follow"}, "--follow-mouse"},
                    Completion{"BoardsimCommand", {"boardsim", "--", "tru"}, "true"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
