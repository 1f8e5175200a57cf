// The figures boardcheck computes from its samples, on made-up runs whose
// figures are known exactly.
#include <libusb.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "figures.h"
#include "sample.h"

namespace {

// Builds made-up runs of samples and holds computeFigures to figures worked out by hand. Two
// builders make the samples: this one gives an answer with a reading, the other a request that
// brought none. The tests string them together in time order, pass them on with the length of the
// run in seconds, and compare noise, drift, rest, latency, outcome counts and button presses. The
// last test leaves computeFigures aside and checks how a transfer result becomes an outcome, and
// an outcome a name and back.
Sample reading(double time, double yaw, double pitch = 0.0, double roll = 0.0, bool shot = false,
               bool fire = false) {
    Sample s;
    s.time = time;
    s.latencyMs = 1.0;
    s.outcome = Outcome::Answer;
    s.bytes = 26;
    s.hasReading = true;
    s.reading = BoardReading{yaw, pitch, roll, shot, fire};
    return s;
}

// Sets no reading and no byte count, so those stay as Sample initialises them. The latency is kept
// even for a request that timed out, which lets a test show that it is not counted.
Sample failed(double time, Outcome outcome, double latencyMs = 1.0) {
    Sample s;
    s.time = time;
    s.latencyMs = latencyMs;
    s.outcome = outcome;
    return s;
}

TEST(Figures, RecoverNoiseAndDriftOfAStillBoard) {
    // 200 answers a second for 10 s; each angle drifts at its own rate and
    // alternates by +-amplitude about its line (an RMS of the amplitude).
    std::vector<Sample> samples;
    for (int i = 0; i < 2000; ++i) {
        const double t = i * 0.005;
        const double sign = i % 2 == 0 ? 1.0 : -1.0;
        // Yaw starts at 10.1 and goes to 9.90025 at the next sample: the alternation cancels in
        // pairs, and the line under it climbs 3 degrees a minute. Roll stays at 0.5, so both of
        // its figures must come out as zero.
        samples.push_back(reading(t, 10.0 + 3.0 * t / 60.0 + 0.1 * sign,
                                  -2.0 - 1.5 * t / 60.0 + 0.02 * sign, 0.5 + 0.0 * sign));
    }
    const Figures f = computeFigures(samples, 10.0);
    // The lines below dereference both optionals, so the test has to stop here if either is empty.
    ASSERT_TRUE(f.noise && f.drift);
    EXPECT_NEAR(f.noise->yaw, 0.1, 1e-3);
    EXPECT_NEAR(f.noise->pitch, 0.02, 1e-3);
    EXPECT_NEAR(f.noise->roll, 0.0, 1e-9);
    // The alternation tilts a fitted line slightly: by least squares, yaw would lose about 0.002
    // degrees a minute, well inside the margin.
    EXPECT_NEAR(f.drift->yaw, 3.0, 0.05);
    EXPECT_NEAR(f.drift->pitch, -1.5, 0.05);
    EXPECT_NEAR(f.drift->roll, 0.0, 1e-9);
    // The samples span 9.995 s, since the last lies one step before the end; the margin takes in
    // both that and the full 10 s.
    EXPECT_NEAR(f.stillSeconds, 10.0, 0.01);
    EXPECT_EQ(f.answers, 2000u);
    EXPECT_NEAR(f.answersPerSecond, 200.0, 1e-9);
}

TEST(Figures, LeaveOutTheSecondsTheBoardMoved) {
    // Still at 0 for 3 s, swung to 40 degrees during the 4th second, still
    // there for 3 s: the swing is neither noise nor drift.
    std::vector<Sample> samples;
    for (int i = 0; i < 700; ++i) {
        const double t = i * 0.01;
        // The ramp meets both rests without a jump: 0 at 3 s, 20 at 3.5 s, 40 at 4 s.
        double yaw = t < 3.0 ? 0.0 : t < 4.0 ? 40.0 * (t - 3.0) : 40.0;
        samples.push_back(reading(t, yaw + (i % 2 == 0 ? 0.01 : -0.01)));
    }
    const Figures f = computeFigures(samples, 7.0);
    ASSERT_TRUE(f.noise && f.drift);
    EXPECT_NEAR(f.noise->yaw, 0.01, 1e-3);
    // One line drawn through both rests would climb by hundreds of degrees a minute, so zero shows
    // that the change of place is left out.
    EXPECT_NEAR(f.drift->yaw, 0.0, 0.05);
    EXPECT_NEAR(f.stillSeconds, 6.0, 0.1);
}

TEST(Figures, HaveNoNoiseOrDriftWithoutRest) {
    std::vector<Sample> samples;
    for (int i = 0; i < 300; ++i)
        samples.push_back(reading(i * 0.01, 100.0 * i * 0.01));  // 100 deg/s
    const Figures f = computeFigures(samples, 3.0);
    // Without rest the optionals are empty rather than zero, which keeps a board that never rested
    // apart from one that was perfectly steady.
    EXPECT_FALSE(f.noise);
    EXPECT_FALSE(f.drift);
    EXPECT_EQ(f.stillSeconds, 0.0);
}

TEST(Figures, TakeLatencyQuantilesOverAnsweredRequestsOnly) {
    std::vector<Sample> samples;
    for (int ms = 1; ms <= 100; ++ms) {
        // Every tenth request stalls, and a stall still counts as answered here: 90 readings and
        // 10 stalls make the 100 latencies expected below.
        Sample s = ms % 10 == 0 ? failed(ms * 0.01, Outcome::Stall, ms) : reading(ms * 0.01, 0.0);
        s.latencyMs = ms;
        samples.push_back(s);
    }
    samples.push_back(failed(1.1, Outcome::TimeOut, 500.0));  // no answer: no latency
    const Figures f = computeFigures(samples, 2.0);
    EXPECT_EQ(f.latency.count, 100u);
    // The quantile is one of the samples, not a mean of two: of 1 to 100 ms the 50th is 50, where
    // averaging the middle pair would give 50.5.
    EXPECT_EQ(f.latency.median, 50.0);
    EXPECT_EQ(f.latency.p95, 95.0);
    EXPECT_EQ(f.latency.p99, 99.0);
    EXPECT_EQ(f.latency.max, 100.0);
}

TEST(Figures, CountEachOutcomeOnce) {
    const std::vector<Sample> samples = {
        reading(0.1, 0),
        failed(0.2, Outcome::Short),
        failed(0.3, Outcome::Short),
        failed(0.8, Outcome::TimeOut),
        failed(0.9, Outcome::Stall),
        failed(1.0, Outcome::Rejected),
        failed(1.1, Outcome::Error),
        failed(1.2, Outcome::Gone),
    };
    const Figures f = computeFigures(samples, 2.0);
    EXPECT_EQ(f.requests, 7u);  // the board leaving is not a request it failed
    EXPECT_EQ(f.answers, 1u);
    EXPECT_EQ(f.shortAnswers, 2u);
    EXPECT_EQ(f.timeOuts, 1u);
    EXPECT_EQ(f.stalls, 1u);
    EXPECT_EQ(f.rejected, 1u);
    EXPECT_EQ(f.otherErrors, 1u);
    // One answer in a run of 2 s; the length passed in counts, not the 1.1 s the samples span.
    EXPECT_EQ(f.answersPerSecond, 0.5);
}

// Times follow from positions in the text: "FFTTTTFF" is set at index 2 and clear again at index
// 6, so the press lasts 4 steps of 10 ms, 40 ms.
struct FlagCase {
    const char* name;
    std::string flags;  // one sample per 10 ms: 'T' set, 'F' clear, '-' no reading
    // A press is a change from clear to set, so a flag already set in the first sample adds none.
    std::size_t presses;
    // Needs the release as well: a press still down at the end is counted but has no length.
    double shortestPressMs;  // -1: none
    double shortestGapMs;    // -1: none
};

void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

class FlagFiguresTest : public testing::TestWithParam<FlagCase> {};

TEST_P(FlagFiguresTest, CountPressesAndTheirShortestPressAndGap) {
    const FlagCase& c = GetParam();
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < c.flags.size(); ++i) {
        const double t = static_cast<double>(i) * 0.01;
        // A stall carries no flag state, so the state before it holds: "FT--TF" is one press from
        // index 1 to index 5.
        if (c.flags[i] == '-') samples.push_back(failed(t, Outcome::Stall));
        else samples.push_back(reading(t, 0, 0, 0, c.flags[i] == 'T', c.flags[i] == 'T'));
    }
    const Figures f = computeFigures(samples, 1.0);
    for (const FlagFigures* flag : {&f.fire, &f.shot}) {
        EXPECT_EQ(flag->presses, c.presses);
        // For an expected value, value_or turns a missing figure into -1, which fails the
        // comparison instead of dereferencing an empty optional.
        if (c.shortestPressMs < 0) EXPECT_FALSE(flag->shortestPressMs);
        else EXPECT_NEAR(flag->shortestPressMs.value_or(-1), c.shortestPressMs, 1e-6);
        if (c.shortestGapMs < 0) EXPECT_FALSE(flag->shortestGapMs);
        else EXPECT_NEAR(flag->shortestGapMs.value_or(-1), c.shortestGapMs, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, FlagFiguresTest,
                         testing::Values(FlagCase{"NeverPressed", "FFFFFF", 0, -1, -1},
                                         FlagCase{"HeldFromTheStart", "TTTTFF", 0, -1, -1},
                                         FlagCase{"OnePress", "FFTTTTFF", 1, 40, -1},
                                         FlagCase{"StillDownAtTheEnd", "FFTTT", 1, -1, -1},
                                         FlagCase{"TwoPresses", "FTTTFFTTF", 2, 20, 20},
                                         FlagCase{"Bounce", "FTFTTTTTFTF", 3, 10, 10},
                                         FlagCase{"MissingReadingsAreSkipped", "FT--TF", 1, 40,
                                                  -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SampleOutcomes, FollowTheTransferResult) {
    struct Case {
        int result;
        bool parsed;
        Outcome outcome;
    };
    // Results from 0 up are byte counts: 26 is a whole answer, judged by whether it parsed, and
    // anything less is short, even 0. Negative results are libusb errors.
    for (const Case& c : {Case{26, true, Outcome::Answer}, Case{26, false, Outcome::Rejected},
                          Case{25, false, Outcome::Short}, Case{0, false, Outcome::Short},
                          Case{LIBUSB_ERROR_TIMEOUT, false, Outcome::TimeOut},
                          Case{LIBUSB_ERROR_PIPE, false, Outcome::Stall},
                          Case{LIBUSB_ERROR_NO_DEVICE, false, Outcome::Gone},
                          Case{LIBUSB_ERROR_OTHER, false, Outcome::Gone},
                          Case{LIBUSB_ERROR_OVERFLOW, false, Outcome::Error}}) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(classifyResult(c.result, c.parsed), c.outcome);
        EXPECT_EQ(outcomeFromName(outcomeName(c.outcome)), c.outcome);
    }
    // A name that belongs to no outcome gives an empty result, not some default outcome.
    EXPECT_FALSE(outcomeFromName("answered"));
}

}  // namespace
