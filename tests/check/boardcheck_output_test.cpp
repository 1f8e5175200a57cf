// What boardcheck leaves behind and what it says when its output fails: the
// files a run did not create are never emptied or removed, a lost line of the
// console is a write error, and a hang-up ends the run with a whole capture.
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boardcheck_run.h"

namespace check_test {
namespace {

// lstat looks at the entry itself, so a symbolic link to a device does not count, and a missing
// path gives false.
bool isCharacterDevice(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

TEST(BoardcheckOutput, LeavesFilesItDidNotCreateAsTheyWereWhenNothingIsMeasured) {
    ScratchDirectory scratch;
    const std::string csv = scratch.file("board.csv");
    const std::string plot = scratch.file("board.svg");
    const std::string node = scratch.file("devnull");
    std::ofstream(csv) << "old\n";
    std::ofstream(plot) << "<svg/>\n";
    // Making a device node takes root's rights on Linux; without them the test ends here.
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << "a copy of /dev/null";
    const std::vector<std::string> files = {"--csv", csv, "--plot", plot};
    // Both options name the same node, so it is put at risk twice in each run.
    const std::vector<std::string> device = {"--csv", node, "--plot", node};
    for (const auto& arguments : {files, device}) {
        SCOPED_TRACE(arguments[1]);
        std::vector<std::string> options = {"--seconds", "1"};
        options.insert(options.end(), arguments.begin(), arguments.end());
        // Two ways to measure nothing: no board at all, and a board started with --unplugged. Both
        // must end with status 1.
        const Finished alone = runAlone(options);
        EXPECT_EQ(alone.status, 1) << alone.err;
        EXPECT_EQ(alone.out, "Cannot find Kestova Board.\n");
        const Finished unplugged = runOnBoard({"--unplugged"}, options);
        EXPECT_EQ(unplugged.status, 1) << unplugged.err;
    }
    // Checked after all the runs. The old text shows that the files were not emptied, and that
    // they can be read shows that they were not removed.
    EXPECT_EQ(readFile(csv), "old\n");
    EXPECT_EQ(readFile(plot), "<svg/>\n");
    EXPECT_TRUE(isCharacterDevice(node));
}

// One way to break an output, with the status and the exact message it must lead to.
struct WriteFailure {
    const char* name;
    const char* shellLine;  // runs boardcheck as "$0"
    std::vector<std::string> arguments;
    int status;
    const char* says;  // the whole of standard error
};

void PrintTo(const WriteFailure& c, std::ostream* out) { *out << c.name; }

class BoardcheckWriteFailure : public testing::TestWithParam<WriteFailure> {};

TEST_P(BoardcheckWriteFailure, SaysWhyWithItsStatus) {
    ScratchDirectory scratch;
    const std::string csv = scratch.file("cap.csv");
    std::vector<std::string> arguments = GetParam().arguments;
    // The table is built before any scratch directory exists, so it holds the word CSV, which is
    // replaced here by the real path.
    for (std::string& argument : arguments)
        if (argument == "CSV") argument = csv;
    // The shell only sets up the redirection. Its exec then puts boardcheck in its own place, so
    // the status and the messages are boardcheck's.
    const Finished run = runShellOnBoard({}, GetParam().shellLine, arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_EQ(run.err, GetParam().says);
    // With standard output closed, descriptor 1 is free and the next file opened could receive it;
    // console text would then land in the capture. Cases without a CSV file pass here because
    // readFile gives an empty string for a missing file.
    EXPECT_EQ(readFile(csv).find("boardcheck"), std::string::npos) << "the console in the capture";
}

// Two statuses are kept apart: 1 when the console output is lost, 2 when a capture or plot cannot
// be written. /dev/full opens normally and fails only on writing, so these cases reach the write
// errors and not the open errors.
INSTANTIATE_TEST_SUITE_P(
    Outputs, BoardcheckWriteFailure,
    testing::Values(WriteFailure{"FullSummary",
                                 "exec \"$0\" \"$@\" >/dev/full",
                                 {"--seconds", "1"},
                                 1,
                                 "boardcheck: write error: No space left on device\n"},
                    WriteFailure{"FullJson",
                                 "exec \"$0\" \"$@\" >/dev/full",
                                 {"--seconds", "1", "--json"},
                                 1,
                                 "boardcheck: write error: No space left on device\n"},
                    WriteFailure{"ClosedOutput",
                                 "exec \"$0\" \"$@\" >&-",
                                 {"--seconds", "1", "--csv", "CSV"},
                                 1,
                                 "boardcheck: write error: Bad file descriptor\n"},
                    WriteFailure{"FullCapture",
                                 "exec \"$0\" \"$@\" >/dev/null",
                                 {"--seconds", "1", "--csv", "/dev/full"},
                                 2,
                                 "boardcheck: writing /dev/full failed: No space left on device\n"},
                    WriteFailure{
                        "FullPlot",
                        "exec \"$0\" \"$@\" >/dev/null",
                        {"--seconds", "1", "--plot", "/dev/full"},
                        2,
                        "boardcheck: writing /dev/full failed: No space left on device\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardcheckOutput, EndsAsOnCtrlCWhenTheTerminalHangsUpAndTheCaptureReplays) {
    ScratchDirectory scratch;
    const std::string csv = scratch.file("h.csv");
    // The last argument lets a hang-up through to the child, which startOnBoard otherwise makes it
    // ignore. The 60 seconds are far more than the test waits, so the run can only end in time
    // through the signal.
    auto child = startOnBoard({}, {"--seconds", "60", "--csv", csv}, true);
    // Gives the run time to begin measuring, so that the capture has rows when the signal comes.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(child->sendSignal(SIGHUP));  // boardsim passes it on
    const Finished run = finish(*child, 15s);
    // An interrupted run is judged on what it measured so far and still counts as a success.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(" s (interrupted), "), std::string::npos) << run.out;
    const std::string capture = readFile(csv);
    ASSERT_FALSE(capture.empty());
    // A row cut in the middle would lack its line end. The replay below then checks that boardsim
    // takes the capture.
    EXPECT_EQ(capture.back(), '\n') << "the last row is cut";
    const Finished replayed = runOnBoard({"--replay", csv}, {"--seconds", "1"});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
}

TEST(BoardcheckOutput, StartsThePipedSummaryWithItsFirstLine) {
    const Finished run = runOnBoard({}, {"--seconds", "1"});
    // Position 0 means that nothing, not even an empty line, comes before the summary when it goes
    // to a pipe.
    EXPECT_EQ(run.out.rfind("boardcheck summary: ", 0), 0u) << run.out;
}

}  // namespace
}  // namespace check_test
