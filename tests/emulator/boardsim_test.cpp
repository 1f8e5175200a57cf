// boardsim end to end: its command line, the exit status it passes on, the
// signals it passes on, the control channel and the event log, with a small
// libusb program (usb_client) as the command.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "process/child_process.h"
#include "support/control_channel.h"
#include "support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
using process::ChildOptions;
using process::ChildProcess;
using support::sendControl;

// Starts boardsim with the given arguments and hands back the running child, so a test can talk to
// it before it collects the exit status. Entries in `environment` go to ChildOptions and are empty
// unless a test needs one.
std::unique_ptr<ChildProcess> boardsim(std::vector<std::string> arguments,
                                       std::vector<std::string> environment = {}) {
    // The program path goes in front as argv[0], so the tests list just what follows it on the
    // command line.
    arguments.insert(arguments.begin(), BOARDSIM_PATH);
    ChildOptions options;
    options.argv = std::move(arguments);
    options.environment = std::move(environment);
    // As a shell starts it: boardsim keeps the signals it was started with
    // ignored for its command (nohup).
    options.ignoreHangup = false;
    auto child = std::make_unique<ChildProcess>(options);
    // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which does not
    // compile in a function that returns one. A failed start is therefore recorded and the child
    // is still handed to the test.
    EXPECT_TRUE(child->started()) << child->error();
    return child;
}

// Writes `bytes` as one writer that then closes; waits for room as a
// shell's redirection does.
bool writeControl(const std::string& fifo, const std::string& bytes) {
    // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody has it open for
    // reading. A test gets false here instead of hanging, but the caller must make sure that
    // boardsim is already reading.
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Drops O_NONBLOCK again now that a reader is known. Without this, a write larger than the
    // pipe's room, such as the 8 MiB line below, would fail with EAGAIN. O_CLOEXEC is a descriptor
    // flag, which F_SETFL leaves alone.
    fcntl(fd, F_SETFL, 0);
    std::size_t written = 0;
    // One write may take just part of the bytes, so the loop goes on from where the last one
    // ended. An error stops it early, and the comparison at the end then gives false.
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // The close is part of what is tested: it is how the reader learns that this writer has
    // finished, even in the middle of a line.
    close(fd);
    return written == bytes.size();
}

// Counts matches that do not overlap, since the search goes on behind each match: "aa" is found
// twice in "aaaa". `needle` must not be empty, or the search would stay at one place.
std::size_t occurrences(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// The size is compared first because the subtraction is unsigned and would wrap around for a text
// shorter than `end`.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Gives an empty string when the file cannot be opened, so a missing log shows up in the tests as
// an expected line that is not found.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One wrong command line and the message it must give. `says` is compared as a prefix, after
// "boardsim: ", so an entry may stop in the middle of a long message. `name` becomes part of the
// test's name and must be unique within its suite and made of characters GoogleTest allows there.
struct BadUse {
    const char* name;
    std::vector<std::string> arguments;
    const char* says;  // what was wrong and what the option takes
};

// GoogleTest finds this by argument-dependent lookup and prints a failed case by its name;
// otherwise it would fall back to dumping the bytes of the struct.
void PrintTo(const BadUse& c, std::ostream* out) { *out << c.name; }

class BoardsimBadUse : public testing::TestWithParam<BadUse> {};

// A usage error has to be found before any command runs: status 2, nothing on standard output, and
// one line on standard error that starts with the reason and ends with the pointer to the help.
TEST_P(BoardsimBadUse, GivesOneUsageLineAndStatusTwo) {
    auto child = boardsim(GetParam().arguments);
    const auto status = child->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 2);
    const std::string error = child->standardError();
    // rfind with position 0 can match just at the start, so a result of 0 means "begins with"
    // without searching the rest of the text.
    EXPECT_EQ(error.rfind(std::string("boardsim: ") + GetParam().says, 0), 0u) << error;
    EXPECT_TRUE(endsWith(error, " (see boardsim --help)\n")) << error;
    // Together with the ending checked above, a single newline proves that the message is exactly
    // one line.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(child->standardOutput(), "");
}

// Where the mistake is in an option's value, a valid "-- true" follows, so that the value is all
// there is to complain about. The record cases lie on either side of the right length: three
// angles of 7 bytes, three spaces and two letters make 26, one more letter makes 27, and one angle
// with its letters makes 10.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BoardsimBadUse,
    testing::Values(
        BadUse{"UnknownOption", {"--bogus", "--", "true"}, "unknown option --bogus"},
        BadUse{"NoCommand", {}, "no command given; boardsim takes -- COMMAND [ARGS...]"},
        BadUse{"NothingAfterTheDashes",
               {"--record", "+000.00 +000.00 +000.00 FF", "--"},
               "no command given; boardsim takes -- COMMAND [ARGS...]"},
        BadUse{"ShortRecord",
               {"--record", "+000.00 FF", "--", "true"},
               "--record +000.00 FF: 10 bytes; --record takes the board's 26-byte record"},
        BadUse{"LongRecord",
               {"--record", "+000.00 +000.00 +000.00 FFF", "--", "true"},
               "--record +000.00 +000.00 +000.00 FFF: 27 bytes; --record takes the board's "
               "26-byte record"},
        BadUse{"MissingValue",
               {"--delay"},
               "--delay without a value; --delay takes whole milliseconds from 0 to 3600000"},
        BadUse{"BadDelay",
               {"--delay", "soon", "--", "true"},
               "--delay soon: not a whole number; --delay takes whole milliseconds"},
        BadUse{"NegativeDelay",
               {"--delay", "-5", "--", "true"},
               "--delay -5: out of range; --delay takes whole milliseconds from 0 to 3600000"},
        BadUse{
            "PortZero", {"--port", "0", "--", "true"}, "--port 0: not understood; --port takes "},
        BadUse{"BadDevice",
               {"--device", "16c0", "--", "true"},
               "--device 16c0: not understood; --device takes VID:PID or VID:PID@PATH"},
        BadUse{"ScreenOneAngle",
               {"--screen", "22", "--", "true"},
               "--screen 22: 1 number; --screen takes HY,HP or HY,HP,OY,OP in degrees: "
               "half-angles above 0 and below 80, offsets from -45 to 45"},
        BadUse{"ScreenThreeAngles",
               {"--screen", "22,13,4", "--", "true"},
               "--screen 22,13,4: 3 numbers; --screen takes HY,HP or HY,HP,OY,OP"},
        BadUse{"ScreenFlat",
               {"--screen", "22,0", "--", "true"},
               "--screen 22,0: a half-angle of 0; --screen takes"},
        BadUse{"ScreenFarOff",
               {"--screen", "22,13,60,0", "--", "true"},
               "--screen 22,13,60,0: an offset of 60; --screen takes"},
        BadUse{"ScreenWords",
               {"--screen", "wide,13", "--", "true"},
               "--screen wide,13: wide is not a number; --screen takes"},
        BadUse{"ScreenWithoutTheSoftwareBoard",
               {"--screen", "22,13", "--", "true"},
               "--screen only aims the software board: it needs --follow-mouse"},
        BadUse{"ThreeBoards",
               {"--boards", "3", "--", "true"},
               "--boards 3: out of range; --boards takes 1 or 2"},
        BadUse{"NoBoards",
               {"--boards", "0", "--", "true"},
               "--boards 0: out of range; --boards takes 1 or 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// boardsim's status is to be usable in place of the command's own. A command ended by a signal
// counts as 128 plus the signal number, as in a shell: SIGTERM is 15, so the last case expects
// 143.
TEST(Boardsim, ExitsWithTheCommandsStatus) {
    struct Case {
        const char* script;
        int status;
    };
    for (const Case& c :
         {Case{"exit 0", 0}, Case{"exit 3", 3}, Case{"kill -TERM $$", 128 + SIGTERM}}) {
        SCOPED_TRACE(c.script);
        auto child = boardsim({"--", "sh", "-c", c.script});
        const auto status = child->waitForExit(10s);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->shellStatus(), c.status);
    }
    // A command that cannot be executed gives 127, the status a shell uses for a command it did
    // not find.
    auto missing = boardsim({"--", "/nonexistent/program"});
    const auto status = missing->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 127);
    // Whose line it is: boardsim's, not the command's.
    EXPECT_EQ(missing->standardError(),
              "boardsim: exec /nonexistent/program: No such file or directory\n");
}

// The script exits with 7 from its trap, a status that can come about only if the signal reached
// the command and boardsim then waited for the command's own end.
TEST(Boardsim, PassesSignalsOnToTheCommand) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        auto child = boardsim(
            {"--", "sh", "-c",
             "trap 'echo caught; exit 7' INT TERM HUP; echo ready; while :; do sleep 0.05; done"});
        // The trap is set before "ready" is printed, so a signal sent after this wait cannot meet
        // the shell without its trap. A shell runs a trap once its foreground child has ended,
        // which is why the loop sleeps in short steps.
        ASSERT_TRUE(child->waitForOutput("ready\n", 10s));
        child->sendSignal(sig);
        const auto status = child->waitForExit(10s);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->shellStatus(), 7);
        EXPECT_EQ(child->standardOutput(), "ready\ncaught\n");
    }
}

// Checks the description of the bus twice: once as the list libusb gives, once as the records read
// from it. The port path 2.3 needs a hub at port 2, which is where the third listed device comes
// from.
TEST(Boardsim, RunsTheCommandAgainstTheBoardItDescribes) {
    auto child = boardsim({"--record", "+010.00 -020.00 +000.50 TF", "--port", "2.3", "--device",
                           "16c0:05dd@4", "--", USB_CLIENT_PATH, "list"});
    const auto status = child->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << child->standardError();
    // Hub 1-2 first, then the board behind it, then the other device, each
    // numbered as added; libusb lists them by path, the highest first.
    EXPECT_EQ(child->standardOutput(),
              "16c0:05dd bus 1 dev 4 path 4\n"
              "16c0:05dc bus 1 dev 3 path 2.3\n"
              "05e3:0608 bus 1 dev 2 path 2\n");

    auto poller =
        boardsim({"--record", "+010.00 -020.00 +000.50 TF", "--", USB_CLIENT_PATH, "poll", "2"});
    // Each poll prints the transfer's length and the bytes received. Two equal lines show that the
    // record stays as given on the command line.
    ASSERT_TRUE(poller->waitForExit(10s));
    EXPECT_EQ(poller->standardOutput(),
              "26 +010.00 -020.00 +000.50 TF\n26 +010.00 -020.00 +000.50 TF\n");
}

// Each option is seen through what a libusb program gets: a stall is -9 (LIBUSB_ERROR_PIPE), a
// missing node -4 (LIBUSB_ERROR_NO_DEVICE), a refused one -3 (LIBUSB_ERROR_ACCESS). A short answer
// of 3 bytes is the start of the record, "+00".
TEST(Boardsim, AppliesItsFaultOptions) {
    struct Case {
        std::vector<std::string> options;
        const char* output;
    };
    for (const Case& c :
         {Case{{"--stall"}, "error -9\n"}, Case{{"--short", "3"}, "3 +00\n"},
          Case{{"--no-node"}, "open error -4\n"}, Case{{"--access-denied"}, "open error -3\n"}}) {
        std::vector<std::string> arguments = c.options;
        // The options must stand before "--", since what follows it belongs to the command.
        arguments.insert(arguments.end(), {"--", USB_CLIENT_PATH, "poll", "1"});
        SCOPED_TRACE(arguments.front());
        auto child = boardsim(arguments);
        ASSERT_TRUE(child->waitForExit(10s));
        EXPECT_EQ(child->standardOutput(), c.output);
    }
}

// A fixture of its own gives these cases their own suite, and so their own test body, while the
// parameter type is inherited.
class BoardsimBadSensorOption : public BoardsimBadUse {};

TEST_P(BoardsimBadSensorOption, GivesOneUsageLineAndStatusTwo) {
    std::vector<std::string> arguments = GetParam().arguments;
    // The table entries hold just the option and its value. The command is added here, so that a
    // missing command cannot be the error reported.
    arguments.insert(arguments.end(), {"--", "true"});
    auto child = boardsim(arguments);
    const auto status = child->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 2);
    const std::string error = child->standardError();
    EXPECT_EQ(error.rfind(std::string("boardsim: ") + GetParam().says, 0), 0u) << error;
    EXPECT_TRUE(endsWith(error, " (see boardsim --help)\n")) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

// The values sit at the edges of what is taken: noise is one number or three, so two are refused;
// N starts at 1, so 0 is refused; and the mode `short` needs a length after it, as in "3:short:3"
// below.
INSTANTIATE_TEST_SUITE_P(
    Options, BoardsimBadSensorOption,
    testing::Values(BadUse{"NegativeNoise",
                           {"--noise", "-1"},
                           "--noise -1: -1 is below 0; --noise takes DEG or "
                           "YAW,PITCH,ROLL: degrees, 0 or more"},
                    BadUse{"TwoNoiseValues", {"--noise", "1,2"}, "--noise 1,2: 2 numbers"},
                    BadUse{"DriftNotANumber",
                           {"--drift", "fast"},
                           "--drift fast: fast is not a number; --drift takes"},
                    BadUse{"GlitchEveryZero",
                           {"--glitch", "0:none"},
                           "--glitch 0:none: N out of range; --glitch takes N:MODE, N "
                           "from 1 to 1000000"},
                    BadUse{"GlitchUnknownMode",
                           {"--glitch", "5:sometimes"},
                           "--glitch 5:sometimes: MODE sometimes not understood"},
                    BadUse{"GlitchShortWithoutLength",
                           {"--glitch", "5:short"},
                           "--glitch 5:short: MODE short not understood; --glitch "
                           "takes N:MODE"},
                    BadUse{"BounceNotANumber",
                           {"--bounce-fire", "long"},
                           "--bounce-fire long: not a whole number; --bounce-fire takes "
                           "whole milliseconds from 0 to 60000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The N in N:MODE counts answers. In three polls "2:stall" spoils the second alone, "3:short:3"
// cuts the third to 3 bytes, and "1:garbled" puts a wrong first byte in each. Drift and noise of
// zero must leave the record exactly as it was.
TEST(Boardsim, AppliesItsSensorOptions) {
    struct Case {
        std::vector<std::string> options;
        const char* output;
    };
    for (const Case& c :
         {Case{{"--glitch", "2:stall"},
               "26 +000.00 +000.00 +000.00 FF\nerror -9\n26 +000.00 +000.00 +000.00 FF\n"},
          Case{{"--glitch", "3:short:3"},
               "26 +000.00 +000.00 +000.00 FF\n26 +000.00 +000.00 +000.00 FF\n3 +00\n"},
          Case{{"--glitch", "1:garbled"},
               "26 ?000.00 +000.00 +000.00 FF\n26 ?000.00 +000.00 +000.00 FF\n26 ?000.00 +000.00 "
               "+000.00 FF\n"},
          Case{{"--drift", "0,0,0", "--noise", "0"},
               "26 +000.00 +000.00 +000.00 FF\n26 +000.00 +000.00 +000.00 FF\n26 +000.00 +000.00 "
               "+000.00 FF\n"}}) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--", USB_CLIENT_PATH, "poll", "3"});
        // The value is part of the trace because --glitch occurs in several cases.
        SCOPED_TRACE(arguments.front() + " " + arguments[1]);
        auto child = boardsim(arguments);
        ASSERT_TRUE(child->waitForExit(10s));
        EXPECT_EQ(child->standardOutput(), c.output);
    }
    // Noise moves the angles away from the record, but not far.
    auto noisy = boardsim({"--noise", "0.5,0,0", "--", USB_CLIENT_PATH, "poll", "20"});
    ASSERT_TRUE(noisy->waitForExit(10s));
    const std::string output = noisy->standardOutput();
    // The record's yaw is zero, so both signs must turn up among the 20 polls, and with 000 before
    // the point: noise goes either way and at least one poll on each side stays within a degree.
    EXPECT_NE(output.find("26 -000."), std::string::npos) << output;
    EXPECT_NE(output.find("26 +000."), std::string::npos) << output;
    EXPECT_EQ(output.find("+000.00 FF"), output.find("+000.00 FF")) << output;
    // One line for each poll.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 20);
}

// The board starts at a yaw of 9 degrees and the command waits for zero, so it goes on running
// until the last aim below has taken effect, with the other lines handled before that.
TEST(Boardsim, TakesSensorCommands) {
    support::TemporaryDirectory scratch("boardsim-test");
    const std::string fifo = scratch.file("control");
    // The sensor commands are taken, the refused ones change nothing, and the board still reaches
    // the record.
    auto child = boardsim({"--record", "+009.00 +000.00 +000.00 FF", "--control", fifo, "--",
                           USB_CLIENT_PATH, "wait-for", "+000.00 +000.00 +000.00 FF", "10000"});
    ASSERT_TRUE(sendControl(fifo, "noise 1 1"));           // refused: one value or three
    ASSERT_TRUE(sendControl(fifo, "glitch 5 sometimes"));  // refused
    ASSERT_TRUE(sendControl(fifo, "bounce trigger 5"));    // refused
    ASSERT_TRUE(sendControl(fifo, "aim 5 5 5"));
    // The record is awaited to the last digit, so the noise has to be zero by then.
    ASSERT_TRUE(sendControl(fifo, "noise 0 0 0"));
    // Garbles every second answer and stays on to the end. The answers in between are whole, so
    // the command can still meet its record.
    ASSERT_TRUE(sendControl(fifo, "glitch 2 garbled"));
    ASSERT_TRUE(sendControl(fifo, "bounce fire 10"));
    // Must come last: it completes the awaited record, after which the command may end and leave
    // nobody to read the FIFO.
    ASSERT_TRUE(sendControl(fifo, "aim 0 0 0"));
    const auto status = child->waitForExit(15s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << child->standardError();
    const std::string errors = child->standardError();
    // The usage text of each refused command must be there. They are looked for after the exit,
    // when no more output can arrive.
    for (const char* reason :
         {"boardsim: control: noise DEG or noise YAW PITCH ROLL",
          "boardsim: control: glitch N none|stall|garbled|short LEN|late MS, or glitch off",
          "boardsim: control: bounce fire MS or bounce shot MS"})
        EXPECT_NE(errors.find(reason), std::string::npos) << errors;
}

// The awaited record needs both the aim and the shot: 1.5 and -2 become +001.50 and -002.00, and
// the shot turns the first F into T. As the shot is sent last, the refused lines in between have
// been read by the time the command ends.
TEST(Boardsim, TakesCommandsWhileTheCommandRunsAndLogsEvents) {
    support::TemporaryDirectory scratch("boardsim-test");
    const std::string fifo = scratch.file("control");
    const std::string log = scratch.file("events.log");
    auto child = boardsim({"--control", fifo, "--log", log, "--", USB_CLIENT_PATH, "wait-for",
                           "+001.50 -002.00 +000.00 TF", "10000"});
    ASSERT_TRUE(sendControl(fifo, "# comments and blank lines are skipped\n\naim 1.5 -2"));
    ASSERT_TRUE(sendControl(fifo, "frobnicate"));
    ASSERT_TRUE(sendControl(fifo, "aim nan 0"));  // refused: the aim above stays
    ASSERT_TRUE(sendControl(fifo, "shot on"));
    const auto status = child->waitForExit(15s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << child->standardError();
    EXPECT_NE(child->standardError().find("boardsim: control: unknown command frobnicate\n"),
              std::string::npos)
        << child->standardError();
    EXPECT_NE(child->standardError().find("boardsim: control: aim takes numbers\n"),
              std::string::npos)
        << child->standardError();

    const std::string events = readFile(log);
    // The log holds the control lines as well as the USB traffic. The request reads c0 123 0 0,
    // the same type, number, value and index that BoardFixture::requestRecord sends, with the
    // record's 26 bytes as length.
    EXPECT_NE(events.find(" control aim 1.5 -2\n"), std::string::npos) << events;
    EXPECT_NE(events.find(" dev 1 claim interface 0 errno 0\n"), std::string::npos) << events;
    EXPECT_NE(events.find(" dev 1 request urb 1 c0 123 0 0 26\n"), std::string::npos) << events;
    EXPECT_NE(events.find("status 0 length 26 \"+001.50 -002.00 +000.00 TF\"\n"), std::string::npos)
        << events;
    // boardsim created the FIFO itself, so it has to remove it too: stat must fail after the exit.
    struct stat info {};
    EXPECT_NE(stat(fifo.c_str(), &info), 0) << "the FIFO boardsim made is left behind";
}

// Two runs, one for each direction. In both, the test waits for the command's first line before it
// acts, so that the change happens while the command is looking and not before it started.
TEST(Boardsim, UnplugsAndPlugsTheBoardOnCommand) {
    support::TemporaryDirectory scratch("boardsim-test");
    const std::string fifo = scratch.file("control");
    auto gone = boardsim({"--control", fifo, "--", USB_CLIENT_PATH, "until-gone", "10000"});
    ASSERT_TRUE(gone->waitForOutput("polling\n", 10s));
    ASSERT_TRUE(sendControl(fifo, "unplug"));
    ASSERT_TRUE(gone->waitForExit(15s));
    EXPECT_EQ(gone->standardOutput(), "polling\ngone\n");

    // Without the preload in its own environment boardsim runs itself again
    // under it, which is what lets the arrival reach the command.
    auto arrival =
        boardsim({"--unplugged", "--control", fifo, "--", USB_CLIENT_PATH, "wait-arrival", "10000"},
                 {"LD_PRELOAD="});
    ASSERT_TRUE(arrival->waitForOutput("waiting\n", 10s));
    ASSERT_TRUE(sendControl(fifo, "plug"));
    const auto status = arrival->waitForExit(15s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << arrival->standardError();
    // The plugged board arrives as device 3, not as the 2 a first board has when it is there from
    // the start.
    EXPECT_EQ(arrival->standardOutput(), "waiting\narrived dev 3\n");
}

// --boards 2: a second board one port on, device 2 of the control channel;
// a line "N: ..." speaks to device N alone. usb_client polls the board
// libusb lists first, the second (at port 2).
TEST(Boardsim, RunsASecondBoardDrivenThroughItsOwnPrefix) {
    // The order of the list matters for the rest of the test: the board at port 2 comes first, and
    // so is the one usb_client polls.
    auto lister = boardsim({"--boards", "2", "--", USB_CLIENT_PATH, "list"});
    ASSERT_TRUE(lister->waitForExit(10s));
    EXPECT_EQ(lister->standardOutput(),
              "16c0:05dc bus 1 dev 3 path 2\n"
              "16c0:05dc bus 1 dev 2 path 1\n");

    support::TemporaryDirectory scratch("boardsim-test");
    const std::string fifo = scratch.file("control");
    auto child = boardsim({"--boards", "2", "--control", fifo, "--", USB_CLIENT_PATH, "wait-for",
                           "+001.50 -002.00 +000.00 TF", "10000"});
    // Together with the next line this gives board 1 the very record the command waits for. If it
    // reached the polled board, the test could not tell the two apart.
    ASSERT_TRUE(sendControl(fifo, "aim 1.5 -2"));  // board 1: not the one polled
    ASSERT_TRUE(sendControl(fifo, "shot on"));
    ASSERT_TRUE(sendControl(fifo, "3: aim 0 0"));  // refused: there is no device 3
    ASSERT_TRUE(sendControl(fifo, "2: aim 1.5 -2"));
    // If the "2:" of the line before still held, this would turn the polled board to 9 9, the
    // awaited record would never appear and the command would not end with 0.
    ASSERT_TRUE(sendControl(fifo, "aim 9 9"));  // the prefix left board 1 current
    // Completes the record on the polled board, and so comes last.
    ASSERT_TRUE(sendControl(fifo, "2: shot on"));
    const auto status = child->waitForExit(15s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << child->standardError();
    EXPECT_NE(child->standardError().find(
                  "boardsim: control: a device prefix takes a number from 1 to 2\n"),
              std::string::npos)
        << child->standardError();
}

// Control lines are taken whole or not at all; each dropped one gives one
// message and is not echoed. Numbers stay in the ranges of their options.
TEST(Boardsim, RefusesControlLinesItCannotTakeWhole) {
    support::TemporaryDirectory scratch("boardsim-test");
    const std::string fifo = scratch.file("control");
    const std::string log = scratch.file("events.log");
    auto child = boardsim({"--control", fifo, "--log", log, "--", USB_CLIENT_PATH, "wait-for",
                           "+004.00 +005.00 +000.00 FF", "20000"});
    // writeControl tries the open just once, so a line that changes nothing goes first, through
    // the helper the other tests use right after the start.
    ASSERT_TRUE(sendControl(fifo, "# ready"));

    struct Refusal {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // One '#' and 4,095 letters make 4,096 bytes without the line end. It shares a write with the
    // line that is too long, so the limit is checked from both sides.
    const std::string longest = "#" + std::string(4095, 'y') + "\n";  // at the limit: taken
    // Each entry goes just past a rule. The NUL case gives its length, 11, because a plain literal
    // would end at the NUL. 4294967296 is 2 to the 32nd and would become 0 if cut to 32 bits, a
    // delay that is allowed; 3600001 and 4097 are one past their limits.
    const Refusal refusals[] = {
        {"TooLong", longest + std::string(8 << 20, 'x') + "\n",
         "line longer than 4096 bytes refused"},
        {"NulByte", std::string("aim 1\0 2 3\n", 11), "line with a NUL byte refused"},
        {"DelayPastItsRange", "delay 4294967296\ndelay 3600001\n",
         "delay takes milliseconds from 0 to 3600000"},
        {"ShortPastItsRange", "answer short 4097\n",
         "answer normal|none|stall|short N (N from 0 to 4096)"},
        {"PrefixWithoutACommand", "1:\n1: \n",
         "a device prefix takes a command after it (\"2: fire on\")"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ASSERT_TRUE(writeControl(fifo, refusal.bytes));
        // Waiting for each message before the next write ties it to its own case.
        EXPECT_TRUE(child->waitForErrorOutput(
            std::string("boardsim: control: ") + refusal.message + "\n", 10s))
            << child->standardError().substr(0, 2000);
    }
    // A writer that closes in the middle of a line: the rest is not joined
    // to the next writer's line.
    ASSERT_TRUE(writeControl(fifo, "aim 1"));
    EXPECT_TRUE(child->waitForErrorOutput(
        "boardsim: control: unfinished line dropped: its writer closed before the line end\n", 10s))
        << child->standardError().substr(0, 2000);
    // Joined to the "aim 1" left before, this would read "aim 12 3". Taken by itself, "2 3" is an
    // unknown command named 2, which is checked below. The second line gives the record that ends
    // the command.
    ASSERT_TRUE(writeControl(fifo, "2 3\naim 4 5\n"));

    const auto status = child->waitForExit(25s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << child->standardError().substr(0, 2000);
    const std::string error = child->standardError();
    // Some 8 MB were refused, so a small error output shows that they were not echoed.
    EXPECT_LT(error.size(), 1000u) << error.substr(0, 2000);
    // One message for the whole long line, however many reads it took. The delay and prefix cases
    // hold two bad lines each, so those count 2.
    EXPECT_EQ(occurrences(error, "longer than"), 1u);
    EXPECT_EQ(occurrences(error, "delay takes"), 2u);
    EXPECT_EQ(occurrences(error, "takes a command after it"), 2u);
    EXPECT_NE(error.find("boardsim: control: unknown command 2\n"), std::string::npos)
        << error.substr(0, 2000);
    const std::string events = readFile(log);
    EXPECT_LT(events.size(), 100000u);
    // The line at the limit is in the log and the longer one is not. The missing "aim 1" covers
    // two cases, the line with the NUL and the unfinished one.
    EXPECT_NE(events.find(" control #yyy"), std::string::npos);
    EXPECT_EQ(events.find(" control xxx"), std::string::npos);
    EXPECT_EQ(events.find(" control aim 1"), std::string::npos) << events;
    EXPECT_NE(events.find(" control aim 4 5\n"), std::string::npos) << events;
}

// A uinput client may send events for hours, or thousands a write: boardsim
// keeps a bounded window of them, not every one.
TEST(Boardsim, KeepsABoundedWindowOfTheUinputEventsItIsSent) {
    // 2,000 writes of 1,024 events: some 49 MB of events kept whole.
    // Under AddressSanitizer freed blocks wait in its quarantine (256 MB)
    // before reuse, and would count as kept.
    std::vector<std::string> environment;
    // The setting is added behind the options already in force, so that those still reach
    // boardsim. Without ASAN_OPTIONS the environment is left as it is.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        environment.push_back(std::string("ASAN_OPTIONS=") + asan + ":quarantine_size_mb=0");
    auto child = boardsim({"--uinput", "--", UINPUT_FLOOD_PATH, "2000"}, environment);
    const auto status = child->waitForExit(60s);
    ASSERT_TRUE(status);
    ASSERT_EQ(status->shellStatus(), 0) << child->standardError();
    long half = 0;
    long end = 0;
    ASSERT_EQ(std::sscanf(child->standardOutput().c_str(), "rss %ld %ld", &half, &end), 2)
        << child->standardOutput();
    // A zero would mean that no memory was measured, and the comparison below would say nothing.
    ASSERT_GT(half, 0);
    // The second million events add nothing lasting (kept whole: some 24 MB).
    EXPECT_LT(end - half, 8 * 1024) << "kB: " << half << " after half, " << end << " at the end";
}

// Every failed open of an emulated node keeps one of the preload's 50
// descriptor slots of the command for good, and it aborts after the last:
// boardsim warns before that, once.
TEST(Boardsim, WarnsWhenTheCommandRunsOutOfPreloadSlots) {
    support::TemporaryDirectory scratch("boardsim-test");
    const std::string log = scratch.file("events.log");
    // The 45 failed opens lie between the warning at 40 and the end at 50. `true` is built into
    // the shell, so the opens happen in one process, and exec keeps that process, with its used
    // slots, alive as sleep. The shell's own complaints go to /dev/null, which lets the test count
    // the lines of standard error.
    auto child = boardsim(
        {"--no-node", "--log", log, "--", "sh", "-c",
         "for i in $(seq 45); do true </dev/bus/usb/001/002; done 2>/dev/null; echo opened; "
         "exec sleep 30"});
    ASSERT_TRUE(child->waitForOutput("opened\n", 10s));
    const std::string warning =
        "boardsim: warning: the command holds 40 of the 50 device descriptors";
    EXPECT_TRUE(child->waitForErrorOutput(warning, 10s)) << child->standardError();
    child->sendSignal(SIGTERM);
    ASSERT_TRUE(child->waitForExit(10s));
    const std::string error = child->standardError();
    // Five more opens failed after the fortieth, and still there is one warning.
    EXPECT_EQ(occurrences(error, "boardsim: warning:"), 1u) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(readFile(log).find(" dev 1 descriptors-low held 40 of 50\n"), std::string::npos)
        << readFile(log);
}

// A signal to the process group of boardsim reaches the command once, from
// boardsim, and a command that stops cleanly on it ends with 0.
TEST(Boardsim, PassesASignalToItsGroupOnToTheCommandOnce) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        auto child = boardsim({"--", SIGNAL_COUNTER_PATH, "500"});
        ASSERT_TRUE(child->waitForOutput("ready\n", 10s));
        // A negative process ID addresses the whole group, as a terminal does on Ctrl-C. The
        // command would count 2 if the signal reached it directly as well as through boardsim; for
        // SIGINT the expected line is "2 1".
        ASSERT_EQ(kill(-child->pid(), sig), 0);  // boardsim leads its group
        const auto status = child->waitForExit(10s);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->shellStatus(), 0);
        EXPECT_EQ(child->standardOutput(), "ready\n" + std::to_string(sig) + " 1\n");
    }
}

// Under nohup (SIGHUP ignored) the command ignores SIGHUP too.
TEST(Boardsim, KeepsTheSignalsItWasStartedWithIgnoredForTheCommand) {
    ChildOptions options;
    // The outer shell ignores SIGHUP and then becomes boardsim, since an ignored signal stays
    // ignored across exec; "$0" is the path that follows the script. The inner shell sends itself
    // SIGHUP and prints "alive" only if it survives.
    options.argv = {"sh", "-c", "trap '' HUP; exec \"$0\" -- sh -c 'kill -HUP $$; echo alive'",
                    BOARDSIM_PATH};
    // Leaves the trap in the script as what decides about SIGHUP.
    options.ignoreHangup = false;
    ChildProcess child(options);
    const auto status = child.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << child.standardError();
    EXPECT_EQ(child.standardOutput(), "alive\n");
}

// A command that ignores SIGTERM gets SIGKILL, with a message: at once on a
// second stop signal, or once the grace has passed after the first.
TEST(Boardsim, KillsACommandThatDoesNotStop) {
    struct Case {
        int signals;
        const char* message;
    };
    for (const Case& c :
         {Case{2, "boardsim: the command still runs after SIGTERM, and SIGINT came; killing it\n"},
          Case{1, "boardsim: the command did not end within 10 s of SIGTERM; killing it\n"}}) {
        SCOPED_TRACE(c.signals);
        // An empty trap ignores the signals, and that outlasts the exec, so sleep ignores them as
        // well.
        auto child = boardsim({"--", "sh", "-c", "trap '' TERM INT; echo ready; exec sleep 60"});
        ASSERT_TRUE(child->waitForOutput("ready\n", 10s));
        child->sendSignal(SIGTERM);
        if (c.signals == 2) {
            // Signals pending together may be delivered in another order than they were sent. The
            // pause lets SIGTERM be taken first, as the message names SIGTERM and then SIGINT.
            std::this_thread::sleep_for(200ms);
            child->sendSignal(SIGINT);
        }
        // Has to be longer than the 10 s of grace that the case with one signal waits through.
        const auto status = child->waitForExit(30s);
        ASSERT_TRUE(status) << "boardsim still waits";
        // SIGKILL is 9, so this is 137.
        EXPECT_EQ(status->shellStatus(), 128 + SIGKILL);
        EXPECT_EQ(child->standardError(), c.message);
    }
}

// Whichever signal ends boardsim, it removes its testbed.
TEST(Boardsim, RemovesItsTestbedWhateverSignalEndsIt) {
    // The signals include some that would end a process by default without any cleaning up. The
    // command prints the testbed's directory, so the test knows what must be gone; `ulimit -c 0`
    // keeps SIGQUIT from leaving a core file.
    for (int sig : {SIGQUIT, SIGUSR1, SIGALRM, SIGTERM}) {
        SCOPED_TRACE(sig);
        auto child =
            boardsim({"--", "sh", "-c", "ulimit -c 0; echo \"$UMOCKDEV_DIR\"; exec sleep 60"});
        ASSERT_TRUE(child->waitForOutput("\n", 10s));
        const std::string out = child->standardOutput();
        const std::string testbedDir = out.substr(0, out.find('\n'));
        // Has to hold before the check at the end: stat also fails for an empty or wrong path, and
        // the test would then pass without having looked at the testbed.
        ASSERT_EQ(testbedDir.rfind("/tmp/umockdev.", 0), 0u) << testbedDir;
        child->sendSignal(sig);
        const auto status = child->waitForExit(10s);
        ASSERT_TRUE(status);
        // boardsim reports the signal as a shell would, for example 131 for SIGQUIT, which is 3.
        EXPECT_EQ(status->shellStatus(), 128 + sig);
        struct stat info {};
        EXPECT_NE(stat(testbedDir.c_str(), &info), 0) << testbedDir << " is left behind";
    }
}

// A log whose reader went away ends the run as SIGPIPE ends a pipeline: the
// command gets SIGPIPE, and boardsim removes its testbed.
TEST(Boardsim, EndsWhenTheReaderOfItsLogIsGone) {
    ChildOptions options;
    // The log goes into a pipe whose reader, head, leaves after one line. The command's own output
    // goes to /dev/null to keep it out of that pipe, and the testbed's directory goes to standard
    // error, where the test can read it. The 100000 polls keep log lines coming, so that a write
    // meets the closed pipe.
    options.argv = {"sh", "-c",
                    "\"$0\" --log /dev/stdout -- sh -c 'echo \"$UMOCKDEV_DIR\" >&2; exec \"$1\" "
                    "poll 100000 >/dev/null' "
                    "sh \"$1\" | head -1 >/dev/null; wait",
                    BOARDSIM_PATH, USB_CLIENT_PATH};
    options.ignoreHangup = false;
    ChildProcess child(options);
    const auto status = child.waitForExit(20s);
    // If the lost reader went unnoticed, the polling would go on; the time limit turns that into a
    // failure.
    ASSERT_TRUE(status) << "the pipeline did not end";
    const std::string error = child.standardError();
    const std::string testbedDir = error.substr(0, error.find('\n'));
    // As above, a real path is needed before its absence can prove anything.
    ASSERT_EQ(testbedDir.rfind("/tmp/umockdev.", 0), 0u) << error;
    struct stat info {};
    EXPECT_NE(stat(testbedDir.c_str(), &info), 0) << testbedDir << " is left behind";
}

}  // namespace
