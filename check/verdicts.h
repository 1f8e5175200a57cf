#pragma once

#include <string>
#include <vector>

#include "figures.h"

enum class Verdict { Good, Check, Bad };
const char* verdictName(Verdict verdict);  // "good", "check", "bad"

// Where a figure stops being good and where it becomes bad.
struct Threshold {
    double good;  // good up to (or, higher better, from) here
    double bad;   // bad beyond (below) here; check between
    bool higherIsBetter;
    Verdict judge(double value) const;
    std::string text(const char* unit) const;  // e.g. "good <= 25 ms, bad > 100 ms"
};

// One judged figure of the summary.
struct JudgedFigure {
    const char* key;     // for the JSON: "answers_per_second", ...
    const char* label;   // for people: "answers per second", ...
    std::string value;   // the figure as shown, e.g. "median 0.52  p95 0.80 ..."
    double judgedValue;  // what the threshold is applied to
    Threshold threshold;
    const char* unit;
    Verdict verdict;
    std::string note;  // e.g. "bounce" or "no rest in the run"; may be empty
};

// The thresholds, one per judged figure.
namespace thresholds {
inline constexpr Threshold kAnswersPerSecond{50.0, 25.0, true};
inline constexpr Threshold kLatencyP99Ms{25.0, 100.0, false};
// Per cent of requests, for short answers, time-outs, stalls and rejected records.
inline constexpr Threshold kFaultPercent{0.0, 0.5, false};
inline constexpr Threshold kNoiseDegrees{0.05, 0.2, false};
inline constexpr Threshold kDriftDegreesPerMinute{0.5, 2.0, false};
// Shortest press or gap of a flag; below `bad` it is contact bounce.
inline constexpr Threshold kShortestFlagChangeMs{50.0, 30.0, true};
}  // namespace thresholds

// The verdict on every figure, in the summary's order.
std::vector<JudgedFigure> judgeFigures(const Figures& figures);

// The worst verdict of all.
Verdict overallVerdict(const std::vector<JudgedFigure>& judged);
