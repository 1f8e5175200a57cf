#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>

#include "sample.h"

// The view on a terminal while the run goes on: a progress bar, the latest
// reading and the counts so far, redrawn in place (ANSI cursor movement),
// a few times a second.
class LiveView {
public:
    LiveView(std::FILE* out, double seconds);

    void add(const Sample& sample);  // every sample, in order
    // Redraws the lines in place; while the run goes on, the rate is that
    // of the last second.
    void draw(double elapsed);
    // The last picture, left standing: the rate over the whole run, as the
    // summary gives it, and why the run took longer than asked if it did
    // (its last request, begun in time, ended later).
    void finish(double runSeconds);

private:
    std::FILE* out_;
    double seconds_;
    bool drawn_ = false;
    bool finished_ = false;
    BoardReading latest_;
    bool haveReading_ = false;
    double latestLatencyMs_ = 0.0;
    std::size_t counts_[7] = {};  // by Outcome
    std::size_t firePresses_ = 0;
    bool lastFire_ = false;
    std::deque<double> answerTimes_;  // of the last second
};
