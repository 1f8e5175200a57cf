// A capture of boardcheck played back by `boardsim --replay` gives the same
// figures again; a malformed capture is refused with its line number.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "boardcheck_run.h"

namespace check_test {
namespace {

using nlohmann::json;

// Parsing without exceptions turns bad JSON into a discarded value, so the test reports both
// streams instead of ending in an exception.
json summaryOf(const Finished& run) {
    json document = json::parse(run.out, nullptr, false);
    EXPECT_FALSE(document.is_discarded()) << run.out << run.err;
    return document;
}

TEST(BoardcheckReplay, GivesTheSameFiguresAgain) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("control");
    const std::string csv = scratch.file("capture.csv");
    // Noise, drift, missing answers and presses of the fire button all go into one capture, so
    // that each kind of figure has something to compare.
    auto child = startOnBoard(
        {"--noise", "0.3", "--drift", "8,-5,0", "--glitch", "60:none", "--control", fifo},
        {"--seconds", "5", "--json", "--csv", csv});
    Finished captured;
    {
        // The inner block ends the presser's thread before the replay starts. Three presses of 250
        // ms with equal pauses take 1.5 s, well within the 5 seconds measured.
        FlagPresser fire(fifo, "fire", 3, 250ms, 250ms);
        captured = finish(*child);
    }
    const Finished replayed = runOnBoard({"--replay", csv}, {"--seconds", "5", "--json"});
    const json a = summaryOf(captured)["figures"];
    const json b = summaryOf(replayed)["figures"];

    for (const char* axis : {"yaw", "pitch", "roll"}) {
        SCOPED_TRACE(axis);
        EXPECT_NEAR(b["noise"]["rms_deg"][axis].get<double>(),
                    a["noise"]["rms_deg"][axis].get<double>(), 0.05);
        // The replay keeps to the capture's pace as well as a loaded machine lets it.
        const double drift = a["drift"]["deg_per_min"][axis].get<double>();
        // The tolerance is a fifth of the drift but at least 1 degree per minute: a drift of 8 may
        // differ by 1.6, one of -5 or 0 by 1. fabs keeps the limit positive for a drift to the
        // left of zero.
        EXPECT_NEAR(b["drift"]["deg_per_min"][axis].get<double>(), drift,
                    std::max(1.0, 0.2 * std::fabs(drift)));
    }
    const auto count = [](const json& figures, const char* key) {
        return figures[key]["count"].get<long>();
    };
    // Without this, the comparison below could pass with no time-outs in either run.
    EXPECT_GT(count(a, "timeouts"), 0);
    EXPECT_NEAR(count(b, "timeouts"), count(a, "timeouts"), 1);
    // Allows a quarter of the captured rate, since the speed of the machine has its share in it.
    EXPECT_NEAR(b["answers_per_second"]["value"].get<double>(),
                a["answers_per_second"]["value"].get<double>(),
                0.25 * a["answers_per_second"]["value"].get<double>());
    EXPECT_EQ(b["fire"]["presses"], a["fire"]["presses"]);
    // A press is only seen at the polls, so its length shifts by the time between them and cannot
    // match exactly.
    EXPECT_NEAR(b["fire"]["shortest_press_ms"].get<double>(),
                a["fire"]["shortest_press_ms"].get<double>(), 60.0);
    // The figures may differ a little, but each verdict drawn from them must be the same.
    for (const std::string& key : figureKeys())
        EXPECT_EQ(b[key]["verdict"], a[key]["verdict"]) << key;
}

// libusb lists a second board first: it must replay the capture too, or
// boardcheck measures a healthy board and calls a capture of stalls good.
TEST(BoardcheckReplay, EveryBoardOfTheRunReplaysTheCapture) {
    ScratchDirectory scratch;
    const std::string csv = scratch.file("stalls.csv");
    {
        std::ofstream file(csv);
        file << "time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire\n";
        // 400 rows 5 ms apart reach to 1.995 s, longer than the one second measured, so the stalls
        // last for the whole run. The five commas at the end leave the angles and flags empty, as
        // a stall has none.
        for (int row = 0; row < 400; ++row) file << row * 0.005 << ",stall,0,0.5,,,,,\n";
    }
    // Two ways to get a second board with the same ids: by number, or as an extra device.
    for (const std::vector<std::string>& second :
         {std::vector<std::string>{"--boards", "2"}, {"--device", "16c0:05dc"}}) {
        SCOPED_TRACE(second.front());
        std::vector<std::string> options = second;
        options.insert(options.end(), {"--replay", csv});
        const Finished run = runOnBoard(options, {"--seconds", "1"});
        // Status 3 goes with a finished run whose figures are bad, unlike 1 and 2, where the run
        // itself failed.
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE(run.out.find("stalls"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("all good"), std::string::npos) << run.out;
    }
}

TEST(BoardcheckReplay, RefusesAMalformedCaptureWithItsLineNumber) {
    struct Case {
        const char* text;
        const char* says;
    };
    const std::string header = "time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire\n";
    const std::string good = "0.010,answer,26,0.5,1.00,2.00,3.00,0,1\n";
    for (const Case& c : {
             Case{"time,what\n", ":1: not a boardcheck capture"},
             Case{"", ":1: not a boardcheck capture"},
             Case{"HEADER", ":1: no requests to replay"},
             Case{"HEADERGOOD0.020,answer,26,0.5,1.00,2.00\n", ":3: 6 fields, not 9"},
             Case{"HEADERGOOD0.020,answer,26,0.5,1.00,two,3.00,0,0\n",
                  ":3: an answer needs yaw, pitch and roll"},
             Case{"HEADERGOOD0.020,answer,26,0.5,1,2,3,0,yes\n", ":3: flags are 0 or 1"},
             Case{"HEADERGOOD0.005,answer,26,0.5,1,2,3,0,0\n", ":3: bad time 0.005"},
             Case{"HEADERGOOD0.020,sometimes,26,0.5,,,,,\n", ":3: unknown outcome sometimes"},
             Case{"HEADERGOOD0.020,stall,0,0.5,1,2,3,0,0\n",
                  ":3: only an answer carries angles and flags"},
             Case{"HEADERGOODGOOD0.030,short,27,0.5,,,,,\n", ":4: bad bytes 27"},
             Case{"HEADERGOOD0.020,timeout,0,-1,,,,,\n", ":3: bad latency -1"},
             Case{"HEADERGOOD0.020,answer,26,1e12,1,2,3,0,0\n", ":3: bad latency 1e12"},
         }) {
        std::string text = c.text;
        // Replaces every occurrence, since a case may use GOOD twice. The loop ends because
        // neither replacement contains its own marker.
        for (auto [marker, value] :
             {std::pair<std::string, std::string>{"HEADER", header}, {"GOOD", good}})
            for (std::size_t at; (at = text.find(marker)) != std::string::npos;)
                text.replace(at, marker.size(), value);
        SCOPED_TRACE(text);
        ScratchDirectory scratch;
        const std::string csv = scratch.file("capture.csv");
        std::ofstream(csv) << text;
        const Finished run = runOnBoard({"--replay", csv}, {"--seconds", "1"});
        EXPECT_EQ(run.status, 2);
        // The message has the form path:line: reason, and the check of the line count below makes
        // it the only line.
        EXPECT_NE(run.err.find("boardsim: " + csv + c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The capture is checked before the command is started, so a refusal leaves standard
        // output empty.
        EXPECT_EQ(run.out, "") << "boardcheck ran on a refused capture";
    }
}

TEST(BoardcheckReplay, TakesTheWholeRowsOfACutOrPaddedCapture) {
    struct Case {
        const char* ending;  // after the header and one whole row
        const char* says;    // boardsim's note, after the path; "" none
    };
    const std::string start =
        "time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire\n"
        "0.010,answer,26,0.5,1.00,2.00,3.00,0,1\n";
    for (const Case& c : {
             Case{"0.020,answer,26,0.5,1.0",
                  ":3: the last line is cut short; replaying the 1 whole "
                  "row before it\n"},
             Case{"0.020,answer,26,0.5,1.00,2.00,3.00,0,1\n0.0",
                  ":4: the last line is cut "
                  "short; replaying the 2 whole "
                  "rows before it\n"},
             Case{"\n", ""},
             Case{"\r\n\n", ""},
         }) {
        SCOPED_TRACE(c.ending);
        ScratchDirectory scratch;
        const std::string csv = scratch.file("capture.csv");
        std::ofstream(csv) << start << c.ending;
        const Finished run = runOnBoard({"--replay", csv}, {"--seconds", "1"});
        // What the board does after the last row is no concern here: that it ran.
        EXPECT_NE(run.status, 2) << run.err;
        // The first character tells whether a note is expected. If not, standard error must be
        // completely empty.
        EXPECT_EQ(run.err, *c.says ? "boardsim: " + csv + c.says : "");
        EXPECT_NE(run.out.find("boardcheck summary: "), std::string::npos) << run.out;
    }
}

TEST(BoardcheckReplay, RefusesWhatIsNotARegularFileOfBoundedSize) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("fifo");
    // Nobody ever writes to this fifo, so a plain blocking open for reading would hang. boardsim
    // has to refuse it without waiting for a writer.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = scratch.file("huge.csv");
    std::ofstream(huge).close();
    // Stretches an empty file to 129 MiB, 1 MiB over the limit. The file is sparse, so it takes
    // hardly any disk space.
    ASSERT_EQ(truncate(huge.c_str(), 129L << 20), 0);
    // An empty name gives the scratch directory itself.
    const std::string folder = scratch.file("");
    // /dev/zero never ends and a fifo has no size to check, so the kind of file must be judged as
    // well as its size.
    for (const auto& [path, says] : std::vector<std::pair<std::string, std::string>>{
             {folder, "Is a directory"},
             {"/dev/zero", "not a regular file"},
             {fifo, "not a regular file"},
             {huge, "larger than 128 MiB, the most a replay takes"},
         }) {
        SCOPED_TRACE(path);
        const Finished run = runOnBoard({"--replay", path}, {"--seconds", "1"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "boardsim: cannot read " + path + ": " + says + "\n");
        EXPECT_EQ(run.out, "") << "boardcheck ran on a refused capture";
    }
}

}  // namespace
}  // namespace check_test
