#pragma once

#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include "sample.h"

// What the plot needs of a run, taken reading by reading in bounded memory:
// at most kMostPoints readings, evenly thinned as the run grows (every
// second one is dropped whenever the limit is reached), the range of each
// angle over all readings, and at most kMostSpans spans of each flag (two
// neighbours join when the limit is reached: narrower than a pixel by then),
// and as many spans of the requests that timed out. A request without a
// reading (timed out, stalled, short, rejected) breaks the line there.
class PlotTrace {
public:
    static constexpr std::size_t kMostPoints = 3000;
    static constexpr std::size_t kMostSpans = 2000;

    struct Point {
        double time;
        double angle[3];          // yaw, pitch, roll
        bool startsLine = false;  // a request without a reading came before it
    };
    using Span = std::pair<double, double>;  // from, to (seconds)

    void add(const Sample& sample);  // every sample, in time order
    // Spans of the flags, the last one closed at `end` if the flag is set.
    std::vector<Span> fireSpans(double end) const;
    std::vector<Span> shotSpans(double end) const;
    // From the start to the end of each request that timed out.
    std::vector<Span> timeOutSpans() const { return timeOuts_.closed; }
    const std::vector<Point>& points() const { return points_; }
    bool empty() const { return readings_ == 0; }
    double low(int axis) const { return low_[axis]; }
    double high(int axis) const { return high_[axis]; }

private:
    struct FlagSpans {
        std::vector<Span> closed;
        bool inside = false;
        double from = 0.0;
        void add(double time, bool set);
        void addClosed(Span span);
        std::vector<Span> upTo(double end) const;
    };

    std::vector<Point> points_;
    std::size_t stride_ = 1;  // readings per kept point
    std::size_t readings_ = 0;
    double low_[3] = {};
    double high_[3] = {};
    FlagSpans fire_;
    FlagSpans shot_;
    FlagSpans timeOuts_;
    bool breakBefore_ = false;  // the next kept point starts a line
};

// Draws yaw, pitch and roll over the run, one panel each, the lines broken
// where requests gave no reading, with the fire presses as red bands across
// all panels, the time-outs as grey bands, the time the shot flag was set as
// a blue strip along the top, and a time axis with ticks, as a standalone
// SVG document.
void writePlot(std::FILE* out, const PlotTrace& trace, double seconds);
