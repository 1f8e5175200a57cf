// The match's last seconds: five ticks and one end per match, whatever the
// frame rate, without a burst after a frame that came late, and again in the
// next match.
#include "match_countdown.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Cue = MatchCountdown::Cue;

// The cues of a match ending at `end`, played in frames at these game clocks.
std::string cuesOf(MatchCountdown& countdown, double end, const std::vector<double>& clocks) {
    std::string cues;
    for (double clock : clocks) {
        switch (countdown.cueAt(end, end - clock)) {
            case Cue::Tick: cues += 'T'; break;
            case Cue::End: cues += 'E'; break;
            case Cue::None: break;
        }
    }
    return cues;
}

std::vector<double> framesEvery(double step, double from, double to) {
    std::vector<double> clocks;
    for (double clock = from; clock <= to + 1e-9; clock += step) clocks.push_back(clock);
    return clocks;
}

TEST(MatchCountdownTest, FiveTicksAndOneEndAtEveryFrameRate) {
    for (double step : {1.0 / 60.0, 0.2, 0.5, 1.0}) {
        SCOPED_TRACE(step);
        MatchCountdown countdown;
        EXPECT_EQ(cuesOf(countdown, 60.0, framesEvery(step, 0.0, 60.5)), "TTTTTE");
    }
}

TEST(MatchCountdownTest, CuesComeWhenEachSecondIsReached) {
    const struct {
        std::vector<double> clocks;  // of a match ending at 60
        const char* cues;
    } cases[] = {
        {{54.99}, ""},                // 5.01 s left: not yet
        {{55.0}, "T"},                // 5 s left: the first tick
        {{55.0, 55.5, 55.99}, "T"},   // within that second: no more
        {{55.0, 56.0}, "TT"},         // the next second
        {{59.0, 59.99, 60.0}, "TE"},  // the last tick, then the end at 0
        {{52.0, 57.5}, "T"},          // late by seconds: one tick, no burst
        {{57.5, 58.0}, "TT"},         // ...and the next second still ticks
        {{54.0, 61.0}, "E"},          // late past the end: the end only
        {{60.0, 60.02, 60.04}, "E"},  // the end once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cues);
        MatchCountdown countdown;
        EXPECT_EQ(cuesOf(countdown, 60.0, c.clocks), c.cues);
    }
}

TEST(MatchCountdownTest, TheNextMatchCountsDownAgain) {
    MatchCountdown countdown;
    EXPECT_EQ(cuesOf(countdown, 60.0, framesEvery(0.25, 50.0, 60.0)), "TTTTTE");
    EXPECT_EQ(cuesOf(countdown, 130.0, framesEvery(0.25, 120.0, 130.0)), "TTTTTE");
}

}  // namespace
