/*
 * Turns measured figures into a list of judged ones, each with its shown text, the single number
 * that was judged, its threshold, a verdict and perhaps a note. judgeFigures builds the list in a
 * fixed order through small helpers, which hand the number to Threshold::judge. Where nothing
 * could be measured, the verdict is overwritten afterwards, since a placeholder number could pass
 * as good. overallVerdict then reduces the list to its worst entry.
 */
#include "verdicts.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string number(double value) { return format("%g", value); }

// Without requests the share is taken as 0, which avoids dividing by zero.
double percentOf(std::size_t count, std::size_t requests) {
    return requests == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(requests);
}

JudgedFigure judged(const char* key, const char* label, std::string value, double judgedValue,
                    const Threshold& threshold, const char* unit) {
    // The values follow the order in which JudgedFigure declares its fields, so a change there
    // must be repeated here.
    return JudgedFigure{
        key, label, std::move(value), judgedValue, threshold, unit, threshold.judge(judgedValue),
        ""};
}

JudgedFigure faultCount(const char* key, const char* label, std::size_t count,
                        std::size_t requests) {
    // The share is judged, not the count, so long and short runs compare. Of 1000 requests, 3
    // faults are 0.3 % and give check, while 6 are 0.6 % and give bad.
    const double percent = percentOf(count, requests);
    char text[64];
    std::snprintf(text, sizeof text, "%zu (%.2f %%)", count, percent);
    return judged(key, label, text, percent, thresholds::kFaultPercent, "%");
}

std::string axes(const AxisFigures& figures, const char* pattern) {
    return "yaw " + format(pattern, figures.yaw) + "  pitch " + format(pattern, figures.pitch) +
           "  roll " + format(pattern, figures.roll);
}

// Judges the shorter of the shortest press and the shortest gap. A press of 40 ms with a gap of 20
// ms is judged at 20, below the bad limit of 30, and noted as bounce.
JudgedFigure flag(const char* key, const char* label, const FlagFigures& figures) {
    std::string value =
        std::to_string(figures.presses) + (figures.presses == 1 ? " press" : " presses");
    if (figures.shortestPressMs)
        value += ", shortest press " + format("%.0f ms", *figures.shortestPressMs);
    if (figures.shortestGapMs)
        value += ", shortest gap " + format("%.0f ms", *figures.shortestGapMs);
    double shortest = thresholds::kShortestFlagChangeMs.good;  // nothing to judge: good
    if (figures.shortestPressMs) shortest = std::min(shortest, *figures.shortestPressMs);
    if (figures.shortestGapMs) shortest = std::min(shortest, *figures.shortestGapMs);
    JudgedFigure result =
        judged(key, label, value, shortest, thresholds::kShortestFlagChangeMs, "ms");
    if (figures.presses == 0) {
        // Nothing to judge is nothing measured, not a good contact.
        result.verdict = Verdict::Check;
        result.note = "never pressed, so not measured";
    } else if (result.verdict == Verdict::Bad) {
        result.note = "bounce";
    }
    return result;
}

}  // namespace

const char* verdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Good: return "good";
        case Verdict::Check: return "check";
        case Verdict::Bad: return "bad";
    }
    return "bad";
}

// Both limits belong to the milder verdict: with 25 and 100 ms, exactly 25 is good and exactly 100
// is check. NaN fails both comparisons and comes out bad.
Verdict Threshold::judge(double value) const {
    if (higherIsBetter)
        return value >= good ? Verdict::Good : value >= bad ? Verdict::Check : Verdict::Bad;
    return value <= good ? Verdict::Good : value <= bad ? Verdict::Check : Verdict::Bad;
}

std::string Threshold::text(const char* unit) const {
    const std::string suffix = unit[0] == '\0' ? "" : std::string(" ") + unit;
    if (higherIsBetter)
        return "good >= " + number(good) + suffix + ", bad < " + number(bad) + suffix;
    // For a figure where just zero is good, "good <= 0" would read oddly.
    if (good == 0.0) return "good 0, bad > " + number(bad) + suffix;
    return "good <= " + number(good) + suffix + ", bad > " + number(bad) + suffix;
}

// The keys given out here are matched by valuesOf in summary.cpp, so they must be changed in both
// places.
std::vector<JudgedFigure> judgeFigures(const Figures& f) {
    std::vector<JudgedFigure> list;
    list.push_back(judged("answers_per_second", "answers per second",
                          format("%.1f", f.answersPerSecond), f.answersPerSecond,
                          thresholds::kAnswersPerSecond, "/s"));
    char latency[128];
    std::snprintf(latency, sizeof latency, "median %.2f  p95 %.2f  p99 %.2f  max %.2f ms",
                  f.latency.median, f.latency.p95, f.latency.p99, f.latency.max);
    list.push_back(judged("latency", "latency", latency, f.latency.p99, thresholds::kLatencyP99Ms,
                          "ms (p99)"));
    // Without an answer there is no latency to judge, so the verdict is bad whatever number p99
    // holds.
    if (f.latency.count == 0) list.back().verdict = Verdict::Bad, list.back().note = "no answer";
    list.push_back(faultCount("short_answers", "short answers", f.shortAnswers, f.requests));
    list.push_back(faultCount("timeouts", "time-outs", f.timeOuts, f.requests));
    list.push_back(faultCount("stalls", "stalls", f.stalls, f.requests));
    list.push_back(faultCount("rejected_records", "rejected records", f.rejected, f.requests));

    // Noise and drift are judged together: if either is missing, both are listed as unjudged, so
    // the list has the same entries in every run.
    if (f.noise && f.drift) {
        list.push_back(judged("noise", "noise at rest", axes(*f.noise, "%.3f") + " deg RMS",
                              f.noise->largestMagnitude(), thresholds::kNoiseDegrees, "deg"));
        list.push_back(judged("drift", "drift", axes(*f.drift, "%+.2f") + " deg/min",
                              f.drift->largestMagnitude(), thresholds::kDriftDegreesPerMinute,
                              "deg/min"));
    } else {
        struct Unjudged {
            const char* key;
            const char* label;
            Threshold threshold;
            const char* unit;
        };
        for (const Unjudged& figure :
             {Unjudged{"noise", "noise at rest", thresholds::kNoiseDegrees, "deg"},
              Unjudged{"drift", "drift", thresholds::kDriftDegreesPerMinute, "deg/min"}}) {
            JudgedFigure none =
                judged(figure.key, figure.label, "-", 0.0, figure.threshold, figure.unit);
            // The placeholder 0.0 would be judged good, so the verdict has to be replaced after
            // the call.
            none.verdict = Verdict::Check;
            none.note = "the board was never at rest for a whole second";
            list.push_back(none);
        }
    }
    list.push_back(flag("fire", "fire", f.fire));
    list.push_back(flag("shot_enabled", "shots enabled", f.shot));
    return list;
}

Verdict overallVerdict(const std::vector<JudgedFigure>& judged) {
    Verdict worst = Verdict::Good;
    // std::max relies on the enum's order Good, Check, Bad. An empty list gives good.
    for (const JudgedFigure& figure : judged) worst = std::max(worst, figure.verdict);
    return worst;
}
