// boardcheck end to end: the real program on the emulated board through the
// real libusb, each figure driven good and bad by the emulator's faults.
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boardcheck_run.h"

namespace check_test {
namespace {

using nlohmann::json;

// Passing false as the last argument makes the parser hand back a discarded value instead of
// throwing, so a failed parse is reported together with both output streams. The parser takes the
// whole of standard output as one document: a stray line before or after the JSON fails here too.
json parseJson(const Finished& run) {
    json document = json::parse(run.out, nullptr, false);
    EXPECT_FALSE(document.is_discarded()) << "not JSON:\n" << run.out << "\nstderr:\n" << run.err;
    return document;
}

// Asking for a std::string makes the lookup throw if the verdict is of another JSON type, so a
// changed format can't pass for a mere difference in verdict.
std::string verdictOf(const json& summary, const std::string& key) {
    return summary["figures"][key]["verdict"].get<std::string>();
}

TEST(Boardcheck, FindsACleanBoardAllGood) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("control");
    // Both flags pressed now and then, as the live view asks: measured.
    const auto pressedRun = [&fifo](const std::vector<std::string>& options) {
        // The pressers are declared after the child and so are destroyed before it. The return
        // value is complete by then, because finish runs before any of the locals go.
        auto child = startOnBoard({"--control", fifo}, options);
        // Counted from their start delays, fire needs 300 + 2 x (150 + 150) = 900 ms and shot 400
        // + 300 + 100 = 800 ms. Both fit into the shorter, two-second run below; longer presses or
        // a later start would need longer runs.
        FlagPresser fire(fifo, "fire", 2, 150ms, 150ms, 300ms);
        FlagPresser shot(fifo, "shot", 1, 300ms, 100ms, 400ms);
        return finish(*child);
    };
    const Finished run = pressedRun({"--seconds", "3", "--json"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const json summary = parseJson(run);
    for (const std::string& key : figureKeys()) EXPECT_EQ(verdictOf(summary, key), "good") << key;
    EXPECT_EQ(summary["verdict"], "good");
    EXPECT_EQ(summary["ended"], "time up");
    EXPECT_NEAR(summary["seconds"].get<double>(), 3.0, 0.2);

    // Not on a terminal: the summary alone, no live view.
    const Finished text = pressedRun({"--seconds", "2"});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("boardcheck summary: "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nverdict: all good\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find('\033'), std::string::npos) << "terminal codes in a pipe";
    EXPECT_NE(text.out.find("[good >= 50 /s, bad < 25 /s]"), std::string::npos)
        << "thresholds shown";
}

// A flag nobody pressed is named as not measured, not as a good contact;
// the run still ends with status 0.
TEST(Boardcheck, RatesAFlagNobodyPressedAsNotMeasured) {
    const Finished run = runOnBoard({}, {"--seconds", "1"});
    // A verdict of "check" still ends with status 0. Only a bad figure is expected to give 3, as
    // the fault cases below show.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* line :
         {"  fire                check  0 presses (never pressed, so not measured)",
          "  shots enabled       check  0 presses (never pressed, so not measured)",
          "\nverdict: check (fire, shots enabled)\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// One fault of the emulated board and the figure it must make bad, alone.
struct FaultCase {
    const char* name;
    std::vector<std::string> boardOptions;
    const char* flag;  // pressed through the control channel, or nullptr
    const char* badFigure;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FaultCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class BoardcheckFault : public testing::TestWithParam<FaultCase> {};

// The other figures need only be not bad, rather than good: in most cases nobody presses a flag,
// and an unpressed flag is rated "check". Demanding "good" would fail those cases for a reason
// that has nothing to do with their fault.
TEST_P(BoardcheckFault, MakesItsOwnFigureBadAndNoOther) {
    const FaultCase& c = GetParam();
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("control");
    std::vector<std::string> boardOptions = c.boardOptions;
    boardOptions.insert(boardOptions.end(), {"--control", fifo});
    auto child = startOnBoard(boardOptions, {"--seconds", "5", "--json"});
    Finished run;
    {
        // A pointer, because only the cases with a flag need a presser. The inner scope ends its
        // life before the checks start, while the child and the scratch directory with the FIFO
        // still exist.
        std::unique_ptr<FlagPresser> presser;
        // With the default start delay of 500 ms, four presses of 250 + 250 ms are over after 2500
        // ms, half of the five seconds measured.
        if (c.flag) presser = std::make_unique<FlagPresser>(fifo, c.flag, 4, 250ms, 250ms);
        run = finish(*child);
    }
    // Status 3 says that the run was completed and a figure is bad, unlike 1 for a board missing
    // or gone and 2 for a wrong option.
    EXPECT_EQ(run.status, 3) << run.err;
    const json summary = parseJson(run);
    for (const std::string& key : figureKeys()) {
        if (key == c.badFigure)
            EXPECT_EQ(verdictOf(summary, key), "bad") << summary["figures"][key].dump();
        else
            EXPECT_NE(verdictOf(summary, key), "bad")
                << key << ": " << summary["figures"][key].dump();
    }
}

// Each case's name becomes part of the test's name, so it must be unique in this list and made of
// letters and digits. The last field must match an entry of figureKeys() exactly: with a misspelt
// key no figure would be expected to be bad, and the faulty one would be reported as the wrong
// one.
INSTANTIATE_TEST_SUITE_P(
    Faults, BoardcheckFault,
    testing::Values(
        FaultCase{"SlowAnswers", {"--delay", "40"}, nullptr, "answers_per_second"},
        FaultCase{"LateAnswers", {"--glitch", "25:late:150"}, nullptr, "latency"},
        FaultCase{"ShortAnswers", {"--glitch", "20:short:10"}, nullptr, "short_answers"},
        FaultCase{"DroppedAnswers", {"--glitch", "100:none"}, nullptr, "timeouts"},
        FaultCase{"Stalls", {"--glitch", "20:stall"}, nullptr, "stalls"},
        FaultCase{"GarbledRecords", {"--glitch", "20:garbled"}, nullptr, "rejected_records"},
        FaultCase{"Noise", {"--noise", "0.3"}, nullptr, "noise"},
        FaultCase{"Drift", {"--drift", "6,-4,0"}, nullptr, "drift"},
        FaultCase{"FireBounce", {"--bounce-fire", "40"}, "fire", "fire"},
        FaultCase{"ShotBounce", {"--bounce-shot", "40"}, "shot", "shot_enabled"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Boardcheck, ReportsWhatTheEmulatorWasToldWithinTolerance) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("control");
    auto child =
        startOnBoard({"--noise", "0.04,0.02,0.03", "--drift", "1.5,-1,0", "--control", fifo},
                     {"--seconds", "6", "--json"});
    Finished run;
    {
        // Three presses take 500 + 3 x (300 + 400) = 2600 ms of the six seconds. At least two
        // presses are needed for a gap between them to exist, which the shortest_gap_ms check
        // relies on.
        FlagPresser fire(fifo, "fire", 3, 300ms, 400ms);
        run = finish(*child);
    }
    const json summary = parseJson(run);
    const json& figures = summary["figures"];
    const json& noise = figures["noise"]["rms_deg"];
    // The record's 0.01 steps add about 0.003 to each.
    EXPECT_NEAR(noise["yaw"].get<double>(), 0.04, 0.01);
    // Rounding to steps of 0.01 has an rms error of 0.01 / sqrt(12), about 0.003. Even added in
    // full to 0.02 it gives 0.023, within the 0.026 allowed here; the rest is room for the scatter
    // of a short run.
    EXPECT_NEAR(noise["pitch"].get<double>(), 0.02, 0.006);
    EXPECT_NEAR(noise["roll"].get<double>(), 0.03, 0.008);
    const json& drift = figures["drift"]["deg_per_min"];
    // In six seconds a drift of 1.5 degrees a minute moves yaw by only 0.15 degrees, and the
    // tolerance of 0.4 a minute stands for 0.04 degrees over the run. A shorter run would make the
    // slope less certain and need a wider tolerance.
    EXPECT_NEAR(drift["yaw"].get<double>(), 1.5, 0.4);
    EXPECT_NEAR(drift["pitch"].get<double>(), -1.0, 0.4);
    EXPECT_NEAR(drift["roll"].get<double>(), 0.0, 0.4);
    EXPECT_EQ(figures["fire"]["presses"], 3);
    // The presser's sleeps and the sampling both shift the measured edges, hence the 80 ms either
    // way: 220 to 380 ms passes for a press, 320 to 480 ms for a gap.
    EXPECT_NEAR(figures["fire"]["shortest_press_ms"].get<double>(), 300.0, 80.0);
    EXPECT_NEAR(figures["fire"]["shortest_gap_ms"].get<double>(), 400.0, 80.0);
    EXPECT_EQ(figures["shot_enabled"]["presses"], 0);
    EXPECT_EQ(verdictOf(summary, "fire"), "good");
    // Thresholds travel with each figure.
    EXPECT_EQ(figures["noise"]["thresholds"]["good"], 0.05);
    EXPECT_EQ(figures["noise"]["thresholds"]["bad"], 0.2);
}

TEST(Boardcheck, CapturesOneCsvRowPerRequestAndPlotsTheRun) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("control");
    const std::string csv = scratch.file("capture.csv");
    const std::string svg = scratch.file("plot.svg");
    auto child = startOnBoard({"--glitch", "30:stall", "--noise", "0.1", "--control", fifo},
                              {"--seconds", "3", "--json", "--csv", csv, "--plot", svg});
    Finished run;
    {
        FlagPresser fire(fifo, "fire", 2, 250ms, 250ms);
        run = finish(*child);
    }
    const json summary = parseJson(run);

    std::istringstream rows(readFile(csv));
    std::string line;
    // Reading the header here keeps it out of the loop, so count holds data rows only and can be
    // compared with the number of requests.
    ASSERT_TRUE(std::getline(rows, line));
    EXPECT_EQ(line, "time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire");
    std::size_t count = 0;
    std::size_t stalls = 0;
    double lastTime = 0.0;
    while (std::getline(rows, line)) {
        ++count;
        SCOPED_TRACE(line);
        // Nine columns mean eight commas, also in rows without a reading: their fields stay empty
        // but are not left out.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 8);
        // The conversion stops at the first comma, so it yields time_s, the first column. Equal
        // times in neighbouring rows are accepted, going back is not.
        const double time = std::stod(line);
        EXPECT_GE(time, lastTime);
        lastTime = time;
        if (line.find(",stall,") != std::string::npos) {
            ++stalls;
            EXPECT_NE(line.find(",stall,0,"), std::string::npos);
            // The five columns after latency_ms are yaw, pitch, roll, shot and fire. When all are
            // empty the row ends in exactly the five commas that stand before them.
            EXPECT_EQ(line.substr(line.size() - 5), ",,,,,");
        }
    }
    EXPECT_EQ(count, summary["requests"].get<std::size_t>());
    EXPECT_EQ(stalls, summary["figures"]["stalls"]["count"].get<std::size_t>());
    // Without a stall in the run, the checks on stall rows in the loop would never have been
    // reached and the equal counts would both be zero.
    EXPECT_GT(stalls, 0u);
    // The capture writes times to the microsecond, rounded: the last one may
    // stand up to half a microsecond above the run's length.
    EXPECT_LE(lastTime, summary["seconds"].get<double>() + 0.5e-6);

    // xmllint must be installed where the tests run. With --noout it only parses the file and
    // prints no document, so status 0 means well-formed XML, not that the picture looks right.
    process::ChildOptions lint;
    lint.argv = {"xmllint", "--noout", svg};
    process::ChildProcess xmllint(lint);
    ASSERT_TRUE(xmllint.started()) << xmllint.error();
    const auto status = xmllint.waitForExit(20s);
    // The wait may end without a status, so this has to stop the test before the status is
    // dereferenced below.
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << xmllint.standardError();
    const std::string plot = readFile(svg);
    for (const char* line :
         {"<polyline class=\"yaw\"", "<polyline class=\"pitch\"", "<polyline class=\"roll\""})
        EXPECT_NE(plot.find(line), std::string::npos) << line;
    std::size_t marks = 0;
    // Each hit moves the search on by one character; otherwise find would return the same place
    // for ever.
    for (std::size_t at = 0; (at = plot.find("class=\"fire\"", at)) != std::string::npos; ++at)
        ++marks;
    EXPECT_EQ(marks, summary["figures"]["fire"]["presses"].get<std::size_t>());
    EXPECT_EQ(marks, 2u);
}

// Counts occurrences that don't overlap, as the search resumes behind each hit: "aa" is found
// twice in "aaaa". The part must not be empty, since the position would then never advance.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++count;
    return count;
}

// A time-out is no slow movement: the plot's lines break there, each
// time-out is marked, and the time axis has ticks between its ends.
TEST(Boardcheck, ThePlotBreaksItsLinesAtTimeOutsAndMarksThem) {
    ScratchDirectory scratch;
    const std::string svg = scratch.file("plot.svg");
    const Finished run =
        runOnBoard({"--glitch", "40:none"}, {"--seconds", "3", "--json", "--plot", svg});
    const json summary = parseJson(run);
    const auto timeOuts = summary["figures"]["timeouts"]["count"].get<std::size_t>();
    // At least two time-outs are needed to see a line both end at one and start again before the
    // next; with none, the comparisons below would say nothing about breaks.
    ASSERT_GE(timeOuts, 2u) << summary["figures"]["timeouts"].dump();
    const std::string plot = readFile(svg);
    EXPECT_EQ(countOf(plot, "class=\"timeout\""), timeOuts);
    // One line more than the time-outs between readings; one at the very end
    // (the run's last request) has no line after it.
    for (const char* axis : {"yaw", "pitch", "roll"}) {
        const std::size_t lines = countOf(plot, std::string("<polyline class=\"") + axis + "\"");
        // With three time-outs, for example, three breaks leave four lines per axis, or three if
        // the last request of the run timed out.
        EXPECT_GE(lines, timeOuts) << axis;
        EXPECT_LE(lines, timeOuts + 1) << axis;
    }
    EXPECT_GE(countOf(plot, "class=\"tick\""), 4u);
    for (const char* label : {">1 s</text>", ">2 s</text>"})
        EXPECT_NE(plot.find(label), std::string::npos) << label;
    process::ChildOptions lint;
    lint.argv = {"xmllint", "--noout", svg};
    process::ChildProcess xmllint(lint);
    const auto status = xmllint.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 0) << xmllint.standardError();
}

TEST(Boardcheck, EndsEarlyOnCtrlCWithTheSummary) {
    auto child = startOnBoard({}, {"--seconds", "60"});
    // Leaves time for both programs to start and for some requests to be answered, so there is
    // something to sum up. The signal still comes long before the 60 seconds are over.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(child->sendSignal(SIGINT));  // boardsim passes it on
    // The patience is far below the 60 seconds asked for, so a run that ignored the signal could
    // not pass by simply reaching its end.
    const Finished run = finish(*child, 15s);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(" s (interrupted), "), std::string::npos) << run.out;
    // Healthy; only the flags nobody pressed are not measured.
    EXPECT_NE(run.out.find("verdict: check (fire, shots enabled)\n"), std::string::npos) << run.out;
}

TEST(Boardcheck, SaysSoWhenTheBoardIsUnpluggedAndSumsUpWhatItMeasured) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("control");
    auto child = startOnBoard({"--control", fifo}, {"--seconds", "60"});
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(sendControl(fifo, "unplug"));
    const Finished run = finish(*child, 15s);
    // Losing the board ends with status 1 although a summary is printed, whereas an interrupted
    // run ends with 0.
    EXPECT_EQ(run.status, 1);
    // In text mode this message belongs to standard output. With --json it moves to standard
    // error, which the next test checks.
    EXPECT_NE(run.out.find("boardcheck: the board went away after "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" s (unplugged), "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("answers per second  good"), std::string::npos) << run.out;
}

TEST(Boardcheck, KeepsItsJsonCleanOfTheBoardLibrarysMessages) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("control");
    auto child = startOnBoard({"--control", fifo}, {"--seconds", "60", "--json"});
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(sendControl(fifo, "unplug"));
    const Finished run = finish(*child, 15s);
    EXPECT_EQ(run.status, 1);
    // This is the actual check for cleanliness: any message of the library mixed into standard
    // output would make the parse fail.
    const json summary = parseJson(run);
    EXPECT_EQ(summary["ended"], "unplugged");
    EXPECT_GT(summary["requests"].get<int>(), 0);
    // The reader's disconnect line and boardcheck's own go to standard error.
    EXPECT_NE(run.err.find("[KestovaUsbDevice::usbEventHandler] LIBUSB_ERROR_NO_DEVICE"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("boardcheck: the board went away after "), std::string::npos) << run.err;
}

TEST(Boardcheck, FindsTheBoardAsTheGameDoes) {
    struct Case {
        std::vector<std::string> boardOptions;
        const char* output;
    };
    // The permission hint goes to standard error (see the game's replug test).
    const char* kHint = "CANNOT CONNECT KESTOVA BOARD\nCannot find Kestova Board.\n";
    for (const Case& c :
         {Case{{"--unplugged"}, "Cannot find Kestova Board.\n"},
          Case{{"--no-node"}, "CANNOT CONNECT KESTOVA BOARDCannot find Kestova Board.\n"},
          Case{{"--access-denied"}, kHint}}) {
        SCOPED_TRACE(c.boardOptions.front());
        ScratchDirectory scratch;
        const std::string csv = scratch.file("capture.csv");
        const Finished run = runOnBoard(c.boardOptions, {"--seconds", "1", "--csv", csv});
        EXPECT_EQ(run.status, 1);
        // The whole output is compared, not searched, so an added line or a changed line break
        // fails. In the case without a node the two messages run together with no line break
        // between them.
        EXPECT_EQ(run.out, c.output);
        EXPECT_TRUE(readFile(csv).empty()) << "a capture of nothing is left behind";
    }
    const Finished alone = runAlone({"--seconds", "1"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.out, "Cannot find Kestova Board.\n");
    // Then, on standard error, what to do next, with the commands as they
    // run from here: the build tree's, relative to this test's folder in it.
    const auto fromHere = [](const char* path) {
        // The relative path is worked out from the text of the two paths alone. The current
        // directory is absolute, so the given path must be absolute as well; otherwise the result
        // is empty.
        return std::filesystem::path(path)
            .lexically_relative(std::filesystem::current_path())
            .string();
    };
    EXPECT_EQ(alone.err,
              "boardcheck: plug the board in (USB 16c0:05dc) and run boardcheck again; "
              "without one, " +
                  fromHere(BOARDSIM_PATH) + " -- " + fromHere(BOARDCHECK_PATH) +
                  " measures an emulated board\n");
}

// The next step's commands run where they are printed: from the build
// tree's root, boardsim -- boardcheck as printed measures the emulated board.
TEST(Boardcheck, TheNextStepsCommandRunsWhereItIsPrinted) {
    // The program lies in the check folder under the root, so going up twice, past the file name
    // and that folder, gives the root.
    const std::filesystem::path root =
        std::filesystem::path(BOARDCHECK_PATH).parent_path().parent_path();
    process::ChildOptions options;
    options.argv = {BOARDCHECK_PATH, "--seconds", "1"};
    options.environment = {"LD_PRELOAD", "UMOCKDEV_DIR"};
    // The printed commands are relative to where boardcheck runs, so this directory decides their
    // form: from the root they start with "./".
    options.workingDirectory = root.string();
    process::ChildProcess check(options);
    ASSERT_TRUE(check.started()) << check.error();
    const Finished alone = finish(check, 20s);
    const std::string prefix = "without one, ";
    const std::size_t start = alone.err.find(prefix);
    const std::size_t end = alone.err.find(" measures");
    // Both positions must be known before the cut below, as its length is computed from them and
    // would be meaningless with npos.
    ASSERT_NE(start, std::string::npos) << alone.err;
    ASSERT_NE(end, std::string::npos) << alone.err;
    // Cuts out what stands between the two markers. The prefix is 13 characters long, so the
    // command starts 13 after start and ends just before the blank of " measures".
    const std::string command =
        alone.err.substr(start + prefix.size(), end - start - prefix.size());
    EXPECT_EQ(command, "./emulator/boardsim -- ./check/boardcheck");

    // Reuses the options, so the shell starts in the same directory and the relative paths resolve
    // there. The option added at the end lands behind "--" and the path of boardcheck, so it goes
    // to boardcheck and not to boardsim.
    options.argv = {"sh", "-c", command + " --seconds 0.5"};
    process::ChildProcess emulated(options);
    ASSERT_TRUE(emulated.started()) << emulated.error();
    const Finished run = finish(emulated, 30s);
    // Any verdict will do, because nobody presses the flags here; the point is that the printed
    // command runs and measures.
    EXPECT_NE(run.out.find("verdict: "), std::string::npos) << run.out << run.err;
}

struct BadOption {
    const char* name;
    std::vector<std::string> arguments;
    const char* says;  // in the one line on standard error
};

void PrintTo(const BadOption& c, std::ostream* out) { *out << c.name; }

class BoardcheckBadOption : public testing::TestWithParam<BadOption> {};

TEST_P(BoardcheckBadOption, EndsWithStatusTwoBeforeMeasuring) {
    // On a board, to see that nothing is measured: the board is never asked.
    ScratchDirectory scratch;
    const std::string log = scratch.file("usb.log");
    const Finished run = runOnBoard({"--log", log}, GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Searching backwards from position 0 can match only at the start, so 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(run.err.rfind("boardcheck: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    // A board is present and would answer, so the absence of requests in its log shows that the
    // options were refused before any measuring.
    EXPECT_EQ(readFile(log).find(" request "), std::string::npos) << "the board was asked";
}

// A text ending in a line break also pins the end of the message; the others stop earlier and
// leave the rest open. The system's reason for /proc is left out that way. "inf" and "nan" have
// separate cases because their messages differ.
INSTANTIATE_TEST_SUITE_P(
    Options, BoardcheckBadOption,
    testing::Values(
        BadOption{"ZeroSeconds",
                  {"--seconds", "0"},
                  "--seconds 0: out of range; --seconds takes a number above 0 and up to "
                  "10000000 (see boardcheck --help)\n"},
        BadOption{"NegativeSeconds", {"--seconds", "-3"}, "--seconds -3: out of range; "},
        BadOption{"SecondsNotANumber", {"--seconds", "ten"}, "--seconds ten: not a number; "},
        BadOption{"SecondsMissing",
                  {"--seconds"},
                  "--seconds without a value; --seconds takes a number above 0"},
        BadOption{"SecondsForEver", {"--seconds", "inf"}, "--seconds inf: not a finite number; "},
        BadOption{"SecondsNotANumberAtAll", {"--seconds", "nan"}, "--seconds nan: not a number; "},
        BadOption{"UnknownOption",
                  {"--frobnicate"},
                  "unknown option --frobnicate (see boardcheck --help)\n"},
        BadOption{"UnwritableCsv",
                  {"--csv", "/nonexistent/dir/capture.csv"},
                  "cannot write /nonexistent/dir/capture.csv: No such file or directory\n"},
        BadOption{"UnwritablePlot", {"--plot", "/proc/plot.svg"}, "cannot write /proc/plot.svg: "},
        BadOption{"EmptyCsvName",
                  {"--csv", ""},
                  "--csv \"\": an empty file name; --csv takes a file name (see boardcheck "
                  "--help)\n"},
        BadOption{"EmptyPlotName",
                  {"--plot", ""},
                  "--plot \"\": an empty file name; --plot takes a file name (see boardcheck "
                  "--help)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Boardcheck, UnwritablePathsTakeOneLine) {
    for (const char* option : {"--csv", "--plot"}) {
        // There is no board here, yet the status is 2 and not the 1 of a missing board: the path
        // is tried before the board is looked for.
        const Finished run = runAlone({option, "/nonexistent/dir/file"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(Boardcheck, ShowsALiveViewOnATerminal) {
    // script(1) gives the run a pseudo-terminal.
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("control");
    process::ChildOptions options;
    // Here -q drops script's own messages, -e passes on the exit status of the command, without
    // which the status check below would mean nothing, and -c gives the command. The typescript
    // file goes to /dev/null.
    options.argv = {"script", "-qec",
                    std::string(BOARDSIM_PATH) + " --control " + fifo + " -- " + BOARDCHECK_PATH +
                        " --seconds 1.5",
                    "/dev/null"};
    process::ChildProcess child(options);
    ASSERT_TRUE(child.started()) << child.error();
    Finished run;
    {
        // Both presses end after 300 + 150 + 100 = 550 ms, well within the 1.5 seconds. Each flag
        // needs one, or the verdict would be "check" instead of "all good".
        FlagPresser fire(fifo, "fire", 1, 150ms, 100ms, 300ms);
        FlagPresser shot(fifo, "shot", 1, 150ms, 100ms, 300ms);
        run = finish(child, 30s);
    }
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("boardcheck: hold the board still"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[########################################]    1.5 / 1.5 s"),
              std::string::npos)
        << run.out;
    // This sequence moves the cursor up three lines to the line's start, so the view overwrites
    // its previous picture instead of scrolling.
    EXPECT_NE(run.out.find("\033[3F"), std::string::npos) << "redrawn in place";
    EXPECT_NE(run.out.find("yaw    +0.00  pitch    +0.00  roll    +0.00   shot F  fire F"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("verdict: all good"), std::string::npos) << run.out;
    // A redrawn line that wrapped on an 80-column terminal would leave a
    // stale row behind each time.
    for (std::size_t at = 0; (at = run.out.find("\033[2K", at)) != std::string::npos; ++at) {
        // The erase-line sequence is four characters long: escape, "[", "2" and "K". The text
        // drawn after it runs to the next carriage return or line feed.
        const std::size_t from = at + 4;
        const std::string line = run.out.substr(from, run.out.find_first_of("\r\n", from) - from);
        EXPECT_LE(line.size(), 79u) << line;
    }
}

// The live view's last picture agrees with the summary: the rate over the
// whole run, and a run that took longer than asked (its last request,
// begun in time, answered late) says so.
TEST(Boardcheck, TheLiveViewEndsWithTheSummarysRateAndSaysWhyItRanLonger) {
    process::ChildOptions options;
    options.argv = {
        "script", "-qec",
        std::string(BOARDSIM_PATH) + " --delay 400 -- " + BOARDCHECK_PATH + " --seconds 1",
        "/dev/null"};
    process::ChildProcess child(options);
    ASSERT_TRUE(child.started()) << child.error();
    const Finished run = finish(child, 30s);
    const std::size_t summary = run.out.find("boardcheck summary: ");
    ASSERT_NE(summary, std::string::npos) << run.out;
    const std::string live = run.out.substr(0, summary);
    // Every redraw leaves its own copy in the captured text, so the search runs backwards to get
    // the last picture.
    const std::size_t bar = live.rfind("[####");
    ASSERT_NE(bar, std::string::npos) << live;
    double elapsed = 0;
    double asked = 0;
    ASSERT_EQ(std::sscanf(live.c_str() + live.find(']', bar) + 1, " %lf / %lf s", &elapsed, &asked),
              2)
        << live.substr(bar);
    EXPECT_GT(elapsed, asked);
    EXPECT_NE(live.find(" s (last request late)", bar), std::string::npos) << live.substr(bar);
    const std::size_t rate = live.rfind("answers ");
    ASSERT_NE(rate, std::string::npos) << live;
    // The two rates start from different impossible values, so they can't agree unless both were
    // really read.
    double liveRate = -1;
    ASSERT_EQ(std::sscanf(live.c_str() + rate, "answers %lf/s in all", &liveRate), 1)
        << live.substr(rate);
    // The search starts at the summary, so nothing in the live view can be taken for the summary's
    // line.
    const std::size_t line = run.out.find("answers per second", summary);
    ASSERT_NE(line, std::string::npos) << run.out;
    double summaryRate = -2;
    // Sixteen characters hold the 15 that the scan below may store and the terminating null; the
    // two sizes must change together.
    char verdict[16] = {};
    ASSERT_EQ(
        std::sscanf(run.out.c_str() + line, "answers per second %15s %lf", verdict, &summaryRate),
        2)
        << run.out.substr(line, 80);
    // Both numbers are read back from printed text, so they agree only if the live view and the
    // summary show the same rounded value.
    EXPECT_DOUBLE_EQ(liveRate, summaryRate);
}

}  // namespace
}  // namespace check_test
