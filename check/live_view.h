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
    void draw(double elapsed);       // redraws the lines in place
    void finish();                   // leaves the last picture standing

private:
    std::FILE* out_;
    double seconds_;
    bool drawn_ = false;
    BoardReading latest_;
    bool haveReading_ = false;
    double latestLatencyMs_ = 0.0;
    std::size_t counts_[7] = {};  // by Outcome
    std::size_t firePresses_ = 0;
    bool lastFire_ = false;
    std::deque<double> answerTimes_;  // of the last second
};
