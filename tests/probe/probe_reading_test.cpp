// The probe's reading, end to end: answer lines, the end of reading after a
// failure, and a clean stop on SIGINT and SIGTERM.

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"
#include "probe_session.h"

namespace {

using boardemu::AnswerMode;
using boardemu::DeviceSetup;
using boardemu::EventKind;
using boardemu::UsbTestbed;
using namespace std::chrono_literals;

const std::string kSubmit = "\n### SUBMIT ###\n";
const std::string kFree = "\n### FREE ###\n";
const std::string kCentredAnswer = "43 48 48 48 46 48 48 32 \n";  // "+000.00 "

// Three times the transfer's time-out: long enough to show that nothing
// more comes.
constexpr auto kSilence = 1500ms;

DeviceSetup board(const boardemu::Faults& faults = {}) {
    DeviceSetup setup;
    setup.deviceNumber = 2;
    setup.faults = faults;
    return setup;
}

// Every field but these two keeps its default, so the result is a whole set of faults. The callers
// here pass `shortLength` only along with AnswerMode::Short.
boardemu::Faults answering(AnswerMode mode, std::size_t shortLength = 0) {
    boardemu::Faults faults;
    faults.answer = mode;
    faults.shortLength = shortLength;
    return faults;
}

// What the probe printed after "### SUBMIT ###".
std::string readingPart(const std::string& out) {
    // The search covers the marker's leading line break too, so the text has to start a line of
    // its own. Without a marker the result is empty, since adding its size to npos would give a
    // meaningless position.
    const auto at = out.find(kSubmit);
    return at == std::string::npos ? std::string() : out.substr(at + kSubmit.size());
}

bool endsWith(const std::string& text, const std::string& end) {
    // The size has to be compared first: for a shorter text the subtraction below would wrap round
    // and compare() would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ProbeReading, PrintsEveryAnswerOnceAsEightNumbersEachFollowedByASpace) {
    UsbTestbed testbed;
    const auto id = testbed.addDevice(board());
    ASSERT_NE(id, boardemu::kNoDevice) << testbed.error();
    // Set before the probe starts, so every answer carries the same bytes and the lines can all be
    // held against one text. Only the start of the record, "-012.50 ", shows in a line; the 3.25
    // after it does not.
    ASSERT_TRUE(testbed.setRecord(id, boardemu::formatRecord(-12.5, 3.25, 0.0, true, false)));

    ProbeSession probe(testbed, BOARDPROBE_PATH);
    // Counting answers at the board rather than reading the output makes sure that there is plenty
    // to compare before the stop.
    ASSERT_TRUE(testbed.events().waitForCount(EventKind::Answer, 50, ProbeSession::kWait));
    const auto status = probe.stopWith(SIGINT);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), "exit 0");

    const std::string reading = readingPart(probe.out());
    // Asserted before the cut below, which relies on the marker being there. The marker brings its
    // own leading line break, so the last answer line keeps its own.
    ASSERT_TRUE(endsWith(reading, kFree)) << reading;
    const auto lines = linesOf(reading.substr(0, reading.size() - kFree.size()));
    ASSERT_GE(lines.size(), 50u);
    for (const auto& line : lines) {
        ASSERT_EQ(line, "45 48 49 50 46 53 48 32 ");  // "-012.50 "
    }

    // One request shape throughout, and one line per answer delivered.
    std::size_t delivered = 0;
    for (const auto& event : testbed.events().snapshot()) {
        if (event.kind == EventKind::Request) {
            EXPECT_EQ(event.setup.requestType, 0xc0);
            EXPECT_EQ(event.setup.request, 123);
            EXPECT_EQ(event.setup.value, 0);
            EXPECT_EQ(event.setup.index, 0);
            EXPECT_EQ(event.setup.length, 8);
        }
        // A request that comes back without data is logged as an Answer too, for instance one
        // still pending at the stop. Only those with status 0 have a printed line to match.
        if (event.kind == EventKind::Answer && event.status == 0) {
            ++delivered;
        }
    }
    // Equality catches both a lost line and one printed twice, which the check of each line's text
    // could not, as all the lines are alike.
    EXPECT_EQ(lines.size(), delivered);
}

TEST(ProbeReading, ShortAnswersKeepWhatTheAreaHeldBeyondTheirEnd) {
    UsbTestbed testbed;
    const auto id = testbed.addDevice(board(answering(AnswerMode::Short, 3)));
    ASSERT_NE(id, boardemu::kNoDevice) << testbed.error();

    ProbeSession probe(testbed, BOARDPROBE_PATH);
    // Before any full answer the area is zero.
    ASSERT_TRUE(probe.waitForOut(kSubmit + "43 48 48 0 0 0 0 0 \n")) << probe.out();

    ASSERT_TRUE(testbed.setFaults(id, answering(AnswerMode::Normal)));
    // Short answers of three bytes leave zeros at the end of the line, so this line can only come
    // from a full answer. From here on all eight bytes of the area have been written.
    ASSERT_TRUE(probe.waitForOut(kCentredAnswer)) << probe.out();

    // Two new bytes, then the six of the last full answer.
    ASSERT_TRUE(testbed.setRecord(id, boardemu::formatRecord(-999.99, 0, 0, false, false)));
    ASSERT_TRUE(testbed.setFaults(id, answering(AnswerMode::Short, 2)));
    EXPECT_TRUE(probe.waitForOut("\n45 57 48 48 46 48 48 32 \n")) << probe.out();

    const auto status = probe.stopWith(SIGINT);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), "exit 0");
    // A short answer counts as an answer: it prints a line and the reading goes on, unlike the
    // failures below.
    EXPECT_EQ(occurrences(probe.out(), "ERROR"), 0u);
}

// A failing transfer ends the reading: one "ERROR", then silence while the
// probe keeps running until it is stopped.
enum class Failure { TimeOut, Stall, Unplug };

// GoogleTest finds this by the argument's namespace and uses it to show the parameter by name in
// its messages.
void PrintTo(Failure value, std::ostream* out) {
    switch (value) {
        case Failure::TimeOut: *out << "TimeOut"; return;
        case Failure::Stall: *out << "Stall"; return;
        case Failure::Unplug: *out << "Unplug"; return;
    }
}

class ProbeReadingFailure : public testing::TestWithParam<Failure> {};

TEST_P(ProbeReadingFailure, PrintsErrorOnceThenNothingWhileRunning) {
    UsbTestbed testbed;
    const Failure failure = GetParam();
    boardemu::Faults faults;
    switch (failure) {
        case Failure::TimeOut: faults = answering(AnswerMode::None); break;
        case Failure::Stall: faults = answering(AnswerMode::Stall); break;
        // Slow answers, so that the unplug meets a pending transfer.
        case Failure::Unplug: faults.answerDelay = 300ms; break;
    }
    const auto id = testbed.addDevice(board(faults));
    ASSERT_NE(id, boardemu::kNoDevice) << testbed.error();

    ProbeSession probe(testbed, BOARDPROBE_PATH);
    if (failure == Failure::Unplug) {
        ASSERT_TRUE(probe.waitForOut(kCentredAnswer)) << probe.out();
        // The second request follows the first answer, so once it is logged a transfer is pending.
        // Its answer is 300 ms away, which leaves time to unplug the board first.
        ASSERT_TRUE(testbed.events().waitForCount(EventKind::Request, 2, ProbeSession::kWait));
        ASSERT_TRUE(testbed.unplug(id)) << testbed.error();
    }
    ASSERT_TRUE(probe.waitForOut("ERROR\n")) << probe.out() << eventLogText(testbed);
    // Taken once "ERROR" is out and compared again after the silence: an equal count shows that
    // the probe sent no further request, not merely that it printed nothing.
    const std::size_t requests = testbed.events().count(EventKind::Request, id);

    std::this_thread::sleep_for(kSilence);
    EXPECT_TRUE(probe.child().running());
    const std::string out = probe.out();
    EXPECT_TRUE(endsWith(out, "ERROR\n")) << out;
    EXPECT_EQ(occurrences(out, "ERROR"), 1u);
    EXPECT_EQ(testbed.events().count(EventKind::Request, id), requests);
    // With a time-out or a stall the very first transfer fails, so "ERROR" is all there is. Before
    // an unplug at least one answer line has been printed.
    if (failure != Failure::Unplug) {
        EXPECT_EQ(readingPart(out), "ERROR\n");
    }

    const auto status = probe.stopWith(SIGINT);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), "exit 0");
    // The failure ends only the reading. The teardown and its marker still wait for the signal.
    EXPECT_TRUE(endsWith(probe.out(), "ERROR\n" + kFree)) << probe.out();
    EXPECT_EQ(probe.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Failures, ProbeReadingFailure,
                         testing::Values(Failure::TimeOut, Failure::Stall, Failure::Unplug),
                         [](const testing::TestParamInfo<Failure>& info) {
                             switch (info.param) {
                                 case Failure::TimeOut: return "TimeOut";
                                 case Failure::Stall: return "Stall";
                                 case Failure::Unplug: return "Unplug";
                             }
                             return "";
                         });

// SIGINT and SIGTERM end every phase of the reading with the teardown and
// status 0, and the user's own stop is no "ERROR".
enum class Phase {
    Answering,  // the board answers as fast as it can
    Pending,    // a transfer waits for an answer that never comes
    Idle,       // the reading already ended with a time-out
};

struct StopCase {
    int signal;
    Phase phase;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << (c.signal == SIGINT ? "SIGINT" : "SIGTERM") << " phase " << static_cast<int>(c.phase);
}

class ProbeStop : public testing::TestWithParam<StopCase> {};

TEST_P(ProbeStop, TearsDownAndEndsWithZero) {
    const StopCase c = GetParam();
    UsbTestbed testbed;
    // Pending and Idle use the same silent board and differ only in when the signal is sent: after
    // the first request, or after that request has timed out.
    const auto id = testbed.addDevice(
        board(c.phase == Phase::Answering ? boardemu::Faults{} : answering(AnswerMode::None)));
    ASSERT_NE(id, boardemu::kNoDevice) << testbed.error();

    ProbeSession probe(testbed, BOARDPROBE_PATH);
    switch (c.phase) {
        case Phase::Answering:
            ASSERT_TRUE(testbed.events().waitForCount(EventKind::Answer, 20, ProbeSession::kWait));
            break;
        case Phase::Pending:
            // Well within the 500 ms the transfer waits before timing out.
            ASSERT_TRUE(testbed.events().waitForCount(EventKind::Request, 1, ProbeSession::kWait));
            break;
        case Phase::Idle: ASSERT_TRUE(probe.waitForOut("ERROR\n")) << probe.out(); break;
    }
    const auto status = probe.stopWith(c.signal);
    ASSERT_TRUE(status) << "still running; output:\n" << probe.out();
    EXPECT_EQ(status->describe(), "exit 0");

    const std::string out = probe.out();
    EXPECT_TRUE(endsWith(out, kFree)) << out;
    EXPECT_EQ(occurrences(out, kFree), 1u);
    // Idle has the one "ERROR" of its time-out, printed before the signal. A second one there, or
    // any in the other phases, would mean that the stop itself was reported as a failure.
    EXPECT_EQ(occurrences(out, "ERROR"), c.phase == Phase::Idle ? 1u : 0u) << out;
    if (c.phase == Phase::Pending) {
        // The marker is the whole reading, so the transfer cut short by the stop printed neither
        // an answer line nor an "ERROR".
        EXPECT_EQ(readingPart(out), kFree);
    }
    EXPECT_EQ(probe.err(), "");
    // Nothing left with the device: every request came back before the end.
    EXPECT_EQ(testbed.events().count(EventKind::Answer, id),
              testbed.events().count(EventKind::Request, id));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ProbeStop,
    testing::Values(StopCase{SIGINT, Phase::Answering}, StopCase{SIGINT, Phase::Pending},
                    StopCase{SIGINT, Phase::Idle}, StopCase{SIGTERM, Phase::Answering},
                    StopCase{SIGTERM, Phase::Pending}, StopCase{SIGTERM, Phase::Idle}),
    [](const testing::TestParamInfo<StopCase>& info) {
        const char* phase = info.param.phase == Phase::Answering ? "Answering"
                            : info.param.phase == Phase::Pending ? "Pending"
                                                                 : "Idle";
        // GoogleTest wants unique names of letters and digits, so the two parts are joined without
        // a space, as in "SigtermIdle"; the text from PrintTo has spaces and would not do.
        return std::string(info.param.signal == SIGINT ? "Sigint" : "Sigterm") + phase;
    });

}  // namespace
