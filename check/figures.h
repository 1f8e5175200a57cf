#pragma once

#include <cstddef>
#include <optional>
#include <vector>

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

// Computes the figures of `samples` (in time order) over a run of `seconds`.
// Noise is the RMS of each angle about the straight line fitted to each
// rest, so that drift does not count as noise; drift is the slope of those
// lines, pooled over the rests.
Figures computeFigures(const std::vector<Sample>& samples, double seconds);
