#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "latency_quantiles.h"
#include "sample.h"

// Yaw, pitch and roll of one figure.
struct AxisFigures {
    double yaw = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    double largestMagnitude() const;
};

struct LatencyFigures {
    std::size_t count = 0;  // requests that got an answer of any kind (time-outs do not)
    double median = 0.0;    // milliseconds
    double p95 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

// A flag's presses: a press runs from the first sample that shows the flag
// set to the first that shows it clear again.
struct FlagFigures {
    std::size_t presses = 0;
    std::optional<double> shortestPressMs;  // of the presses that ended in the run
    std::optional<double> shortestGapMs;    // between two presses
};

// Everything boardcheck measures over one run.
struct Figures {
    double seconds = 0.0;  // length of the run
    std::size_t requests = 0;
    std::size_t answers = 0;  // whole records the parser took
    double answersPerSecond = 0.0;
    LatencyFigures latency;
    std::size_t shortAnswers = 0;
    std::size_t timeOuts = 0;
    std::size_t stalls = 0;
    std::size_t rejected = 0;
    std::size_t otherErrors = 0;
    double stillSeconds = 0.0;         // how much of the run the board was at rest
    std::optional<AxisFigures> noise;  // RMS about the resting line, degrees; none without rest
    std::optional<AxisFigures> drift;  // degrees per minute; none without rest
    FlagFigures fire;
    FlagFigures shot;
};

// The board counts as at rest over a second in which no angle moves by more
// than this many degrees; a rest is a run of such seconds.
inline constexpr double kStillRangeDegrees = 5.0;

// Least-squares sums of points (time, yaw, pitch, roll) about their own
// means, kept as they come (Welford) and joined (Chan et al.) without the
// points themselves.
struct RestSums {
    std::size_t count = 0;
    double meanTime = 0.0;
    double mean[3] = {};
    double sxx = 0.0;
    double sxy[3] = {};
    double syy[3] = {};
    void add(double time, const double angle[3]);
    void join(const RestSums& other);
};

// The figures of a run, taken sample by sample (in time order) in bounded
// memory: counts, running sums per second and per rest, the flags' last
// changes, and the latencies' quantiles (see LatencyQuantiles for their
// bound and error). However long the run, well under 1 MB.
//
// Noise is the RMS of each angle about the straight line fitted to each
// rest, so that drift does not count as noise; drift is the slope of those
// lines, pooled over the rests.
class RunningFigures {
public:
    void add(const Sample& sample);
    Figures figures(double seconds) const;  // over a run of `seconds`

private:
    // A flag's presses so far.
    struct FlagTally {
        FlagFigures figures;
        std::optional<bool> last;
        std::optional<double> pressedAt;
        std::optional<double> releasedAt;
        void add(double time, bool set);
    };
    // One second of readings: still when no angle moves more than
    // kStillRangeDegrees in it.
    struct Second {
        std::size_t index = 0;
        RestSums sums;
        double low[3] = {};
        double high[3] = {};
        double first = 0.0;
        double last = 0.0;
        bool still() const;
    };
    struct Rest {
        std::size_t lastSecond = 0;
        RestSums sums;
        double first = 0.0;
        double last = 0.0;
    };
    struct Pooled {
        RestSums sums;  // sxx, sxy, syy and count summed over the rests
        double stillSeconds = 0.0;
    };
    static void endSecond(const Second& second, std::optional<Rest>& rest, Pooled& pooled);
    static void endRest(const Rest& rest, Pooled& pooled);

    Figures counts_;
    LatencyQuantiles latency_;
    std::optional<Second> second_;
    std::optional<Rest> rest_;
    Pooled pooled_;
    FlagTally fire_;
    FlagTally shot_;
};

// The figures of `samples` (in time order) over a run of `seconds`.
Figures computeFigures(const std::vector<Sample>& samples, double seconds);
