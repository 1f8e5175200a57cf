#pragma once

#include <optional>

// The 1-euro filter (Casiez, Roussel and Vogel, CHI 2012): a low-pass filter
// whose cut-off rises with the speed of the signal, so that a still hand
// shows little jitter and a fast turn little lag. One signal; feed it the
// samples in time order. Plain value type; one thread at a time.
class OneEuroFilter {
public:
    // minCutoff in Hz (the cut-off at rest), beta in Hz per unit of the
    // signal per second (how fast the cut-off rises with speed), and the
    // cut-off of the speed estimate itself.
    OneEuroFilter(double minCutoff, double beta, double speedCutoff = 1.0);

    // The filtered value of a sample taken at `seconds` (any monotonic
    // clock). The first sample, and one after reset, passes unchanged; a
    // sample no later than the one before changes nothing and answers the
    // last output.
    double filter(double value, double seconds);

    // Forgets the past: the next sample starts afresh.
    void reset();

private:
    double minCutoff_;
    double beta_;
    double speedCutoff_;
    struct Past {
        double seconds;
        double raw;
        double filtered;
        double speed;  // filtered
    };
    std::optional<Past> past_;
};

// The aim's smoothing as every program that smooths the board starts it:
// min cut-off in Hz, beta in Hz per degree per second (yaw and pitch in
// degrees), the speed estimate's cut-off in Hz.
inline constexpr double kAimSmoothingMinCutoff = 0.2;
inline constexpr double kAimSmoothingBeta = 1.25;
inline constexpr double kAimSmoothingSpeedCutoff = 1.5;
