// Verdicts: where each threshold falls, and the notes a summary carries.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "verdicts.h"

namespace {

// Checks how figures become verdicts, from a single threshold up to the verdict on a whole board.
// The tests of whole boards start from healthy(), whose ten figures are all judged good, spoil one
// or more fields, and pass the result to judgeFigures. They then look at single figures by key, or
// at overallVerdict, which in these cases is the worst verdict among them.
TEST(Thresholds, JudgeBothDirectionsAtTheirEdges) {
    struct Case {
        Threshold threshold;
        double value;
        Verdict verdict;
    };
    // The first number is the edge of good, the second the edge of bad, and the flag says whether
    // higher is better. A value on an edge gets the milder verdict: 1.0 is good, 2.0 is still
    // check, 2.01 is bad.
    const Threshold lower{1.0, 2.0, false};
    const Threshold higher{50.0, 25.0, true};
    for (const Case& c : {Case{lower, 0.5, Verdict::Good}, Case{lower, 1.0, Verdict::Good},
                          Case{lower, 1.5, Verdict::Check}, Case{lower, 2.0, Verdict::Check},
                          Case{lower, 2.01, Verdict::Bad}, Case{higher, 60.0, Verdict::Good},
                          Case{higher, 50.0, Verdict::Good}, Case{higher, 30.0, Verdict::Check},
                          Case{higher, 25.0, Verdict::Check}, Case{higher, 24.9, Verdict::Bad}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.threshold.judge(c.value), c.verdict);
    }
    EXPECT_EQ(lower.text("ms"), "good <= 1 ms, bad > 2 ms");
    EXPECT_EQ(higher.text("/s"), "good >= 50 /s, bad < 25 /s");
}

// Returns a reference into `judged`, so the vector must outlive its use; a temporary lasts to the
// end of the calling expression. If the key is missing, the failure is recorded and the first
// figure stands in, so the list must not be empty.
const JudgedFigure& find(const std::vector<JudgedFigure>& judged, const std::string& key) {
    for (const JudgedFigure& figure : judged)
        if (key == figure.key) return figure;
    ADD_FAILURE() << "no figure " << key;
    return judged.front();
}

Figures healthy() {
    Figures f;
    f.seconds = 10;
    f.requests = 1000;
    f.answers = 1000;
    f.answersPerSecond = 100;
    f.latency = {1000, 1.0, 2.0, 3.0, 4.0};
    f.noise = AxisFigures{0.01, 0.01, 0.01};
    f.drift = AxisFigures{0.1, -0.1, 0.0};
    f.fire = {3, 150.0, 300.0};
    f.shot = {2, 400.0, 500.0};
    return f;
}

TEST(Verdicts, AllGoodForAHealthyBoard) {
    const auto judged = judgeFigures(healthy());
    EXPECT_EQ(judged.size(), 10u);
    EXPECT_EQ(overallVerdict(judged), Verdict::Good);
}

TEST(Verdicts, SingleFaultsAreJudgedOnTheirOwnFigure) {
    struct Case {
        const char* key;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(Figures&);
        Verdict verdict;
    };
    for (const Case& c : {
             Case{"timeouts", [](Figures& f) { f.timeOuts = 5; },
                  Verdict::Check},  // 0.5 % is still check
             Case{"timeouts", [](Figures& f) { f.timeOuts = 6; }, Verdict::Bad},
             Case{"stalls", [](Figures& f) { f.stalls = 1; }, Verdict::Check},
             Case{"latency", [](Figures& f) { f.latency.p99 = 101; }, Verdict::Bad},
             Case{"drift", [](Figures& f) { f.drift->pitch = -2.5; },
                  Verdict::Bad},  // the largest magnitude
             Case{"noise", [](Figures& f) { f.noise->roll = 0.1; }, Verdict::Check},
             Case{"fire",
                  [](Figures& f) {
                      f.fire = {3, 12.0, 200.0};
                  },
                  Verdict::Bad},
             Case{"shot_enabled",
                  [](Figures& f) {
                      // The presses are long, so it is the 40 ms gap that lowers the verdict.
                      f.shot = {3, 300.0, 40.0};
                  },
                  Verdict::Check},
         }) {
        SCOPED_TRACE(c.key);
        // A fresh copy for each case, so no fault carries over into the next.
        Figures f = healthy();
        c.spoil(f);
        const auto judged = judgeFigures(f);
        // The other figures must stay good, which shows that a fault is not judged twice under
        // another key.
        for (const JudgedFigure& figure : judged)
            EXPECT_EQ(figure.verdict, std::string(figure.key) == c.key ? c.verdict : Verdict::Good)
                << figure.key;
    }
}

TEST(Verdicts, NameBounceAndAMissingRest) {
    Figures f = healthy();
    f.fire = {2, 8.0, 100.0};
    f.noise.reset();
    f.drift.reset();
    const auto judged = judgeFigures(f);
    EXPECT_EQ(find(judged, "fire").note, "bounce");
    EXPECT_EQ(find(judged, "noise").verdict, Verdict::Check);
    EXPECT_EQ(find(judged, "drift").verdict, Verdict::Check);
    EXPECT_NE(find(judged, "noise").note.find("never at rest"), std::string::npos);
    // The short press on fire is the bad figure; the two checks for the missing rest do not soften
    // it.
    EXPECT_EQ(overallVerdict(judged), Verdict::Bad);
}

// A flag nobody pressed was not measured: no good contact, but a check,
// as a rest that never came is.
TEST(Verdicts, AFlagNeverPressedIsNotMeasured) {
    Figures f = healthy();
    f.fire = {};
    f.shot = {};
    const auto judged = judgeFigures(f);
    for (const char* key : {"fire", "shot_enabled"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(find(judged, key).verdict, Verdict::Check);
        EXPECT_EQ(find(judged, key).value, "0 presses");
        EXPECT_EQ(find(judged, key).note, "never pressed, so not measured");
    }
    EXPECT_EQ(overallVerdict(judged), Verdict::Check);
}

TEST(Verdicts, NoAnswerAtAllIsBadLatency) {
    Figures f = healthy();
    // With no answers there is no latency to judge, and a plain zero would otherwise pass for the
    // fastest board possible.
    f.latency = {};
    EXPECT_EQ(find(judgeFigures(f), "latency").verdict, Verdict::Bad);
}

}  // namespace
