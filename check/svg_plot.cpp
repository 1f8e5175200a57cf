/*
 * Collects a run into bounded memory and draws it as an SVG document. PlotTrace::add takes samples
 * in time order: each one with a reading updates the angle ranges and the flag spans, and some
 * become points of the lines. When the store of points or spans fills up, it is halved in place,
 * so a long run loses detail but not extent. writePlot then maps seconds to x and degrees to y and
 * writes the background, the bands, the three panels and the time axis, in that order.
 */
#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kWidth = 1000.0;
constexpr double kLeft = 70.0;  // room for the axis labels
constexpr double kRight = 20.0;
constexpr double kTop = 40.0;
constexpr double kPanelHeight = 170.0;
constexpr double kPanelGap = 30.0;
constexpr double kBottom = 40.0;

struct Panel {
    const char* name;
    const char* colour;
};

// The position in this table is also the index into Point::angle and the argument of low() and
// high(), so the order must stay yaw, pitch, roll.
constexpr Panel kPanels[] = {
    {"yaw", "#1f77b4"},
    {"pitch", "#2ca02c"},
    {"roll", "#9467bd"},
};

// Seconds between two ticks: 1, 2 or 5 times a power of ten, for some
// four to ten ticks across the run.
double tickStep(double seconds) {
    // Aims at eight steps and rounds the step up. For 60 s, rough is 7.5 and power is 1; 1, 2 and
    // 5 are too small, so the step is 10 and the ticks fall at 10 to 50 s. The length must be
    // above zero for the logarithm.
    const double rough = seconds / 8.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough) return factor * power;
    return 10.0 * power;
}

// The two ends of the time axis, and ticks between them.
template <typename ToX>
void writeTimeAxis(std::FILE* out, double seconds, double axisY, double height, ToX x) {
    std::fprintf(out,
                 "<text x=\"%.0f\" y=\"%.0f\">0 s</text>\n<text x=\"%.0f\" y=\"%.0f\" "
                 "text-anchor=\"end\">%.1f s</text>\n",
                 kLeft, height - 15.0, kWidth - kRight, height - 15.0, seconds);
    // Written as a negation so that NaN returns here too, before tickStep takes a logarithm.
    if (!(seconds > 0.0)) return;
    const double step = tickStep(seconds);
    // Not so near an end that the labels would overlap.
    for (int tick = 1; tick * step < seconds - step / 2.0; ++tick) {
        // Multiplying a whole tick number keeps rounding errors from adding up along the axis.
        const double t = tick * step;
        std::fprintf(out,
                     "<line class=\"tick\" x1=\"%.2f\" y1=\"%.0f\" x2=\"%.2f\" y2=\"%.0f\" "
                     "stroke=\"#888\"/>\n<text x=\"%.2f\" y=\"%.0f\" "
                     "text-anchor=\"middle\">%g s</text>\n",
                     x(t), axisY, x(t), axisY + 5.0, x(t), height - 15.0, t);
    }
}

}  // namespace

// Acts on changes alone: the first set reading opens a span, further set ones leave its start as
// it is, and the first clear one closes it at that reading's time.
void PlotTrace::FlagSpans::add(double time, bool set) {
    if (set && !inside) from = time;
    if (!set && inside) addClosed({from, time});
    inside = set;
}

// Joins neighbours in pairs once the limit is reached, which also covers the gap between them: 1
// to 2 s and 3 to 4 s become 1 to 4 s. kMostSpans has to stay even, as an unpaired last span would
// be cut off by the resize.
void PlotTrace::FlagSpans::addClosed(Span span) {
    closed.push_back(span);
    if (closed.size() >= kMostSpans) {
        // Writing in place works because slot i / 2 is never ahead of the pair being read.
        for (std::size_t i = 0; i + 1 < closed.size(); i += 2)
            closed[i / 2] = {closed[i].first, closed[i + 1].second};
        closed.resize(closed.size() / 2);
    }
}

std::vector<PlotTrace::Span> PlotTrace::FlagSpans::upTo(double end) const {
    std::vector<Span> spans = closed;
    // A flag still set has no closed span yet. Adding it to the copy leaves the trace unchanged,
    // so more samples can follow.
    if (inside) spans.emplace_back(from, end);
    return spans;
}

void PlotTrace::add(const Sample& sample) {
    // The sample's time is the end of the request, so its latency is taken off to find the start:
    // 500 ms ending at 12.0 s gives 11.5 to 12.0 s. This stands before the early return so that a
    // time-out without a reading is still recorded.
    if (sample.outcome == Outcome::TimeOut)
        timeOuts_.addClosed({std::max(0.0, sample.time - sample.latencyMs / 1000.0), sample.time});
    if (!sample.hasReading) {
        breakBefore_ = true;  // no straight line across what was not read
        return;
    }
    const BoardReading& r = sample.reading;
    const Point point{sample.time, {r.yaw, r.pitch, r.roll}, false};
    // The first reading sets both limits, as the initial zeros would otherwise widen the range.
    // Readings that are later thinned out count too, so kept points can't fall outside the panel.
    for (int a = 0; a < 3; ++a) {
        low_[a] = readings_ == 0 ? point.angle[a] : std::min(low_[a], point.angle[a]);
        high_[a] = readings_ == 0 ? point.angle[a] : std::max(high_[a], point.angle[a]);
    }
    // Kept readings are those whose number is a multiple of stride_. Dropping every second point
    // and doubling the stride keeps the old and the new points evenly spaced: readings 0, 1, 2, 3
    // become 0, 2, and from then on every second one is taken.
    if (readings_ % stride_ == 0) {
        if (points_.size() >= kMostPoints) {
            // A dropped point's break goes to the kept one after it.
            bool carried = false;
            for (std::size_t i = 0; i < points_.size(); ++i) {
                if (i % 2 == 1) {
                    carried = carried || points_[i].startsLine;
                    continue;
                }
                points_[i / 2] = points_[i];
                points_[i / 2].startsLine = points_[i].startsLine || carried;
                carried = false;
            }
            points_.resize((points_.size() + 1) / 2);
            // If the very last point was dropped, no kept one follows it in the list, so its break
            // waits for the next point to be stored.
            breakBefore_ = breakBefore_ || carried;
            stride_ *= 2;
        }
        // The stride may just have doubled, so the test is repeated. With an even kMostPoints it
        // passes: after 3000 points at stride 1, reading 3000 is also a multiple of 2.
        if (readings_ % stride_ == 0) {
            points_.push_back(point);
            points_.back().startsLine = breakBefore_;
            // Cleared only when a point is stored, so a break survives the readings that the
            // stride skips.
            breakBefore_ = false;
        }
    }
    ++readings_;
    // The flags see each reading, kept as a point or not, so thinning the lines doesn't lose a
    // short press.
    fire_.add(sample.time, r.firePressed);
    shot_.add(sample.time, r.shotEnabled);
}

std::vector<PlotTrace::Span> PlotTrace::fireSpans(double end) const { return fire_.upTo(end); }
std::vector<PlotTrace::Span> PlotTrace::shotSpans(double end) const { return shot_.upTo(end); }

void writePlot(std::FILE* out, const PlotTrace& trace, double seconds) {
    // Keeps the division in x() away from zero for a run of no length.
    const double span = std::max(seconds, 1e-3);
    const double plotWidth = kWidth - kLeft - kRight;
    // The three panels are counted by hand here and in bandsBottom, so both must change along with
    // kPanels.
    const double height = kTop + 3 * kPanelHeight + 2 * kPanelGap + kBottom;
    // Half of the run lands at 70 + 910 * 0.5 = 525. Times outside the run are held at the plot's
    // edges.
    auto x = [&](double t) { return kLeft + plotWidth * std::clamp(t / span, 0.0, 1.0); };

    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" "
                 "font-family=\"sans-serif\" font-size=\"12\">\n"
                 "<title>boardcheck: yaw, pitch and roll over %.1f s</title>\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                 kWidth, height, kWidth, height, seconds);
    std::fprintf(
        out,
        "<text x=\"%.0f\" y=\"20\">yaw, pitch and roll (degrees) over %.1f s; red: fire pressed, "
        "grey: timed out, blue strip: shots enabled</text>\n",
        kLeft, seconds);

    const double bandsBottom = kTop + 3 * kPanelHeight + 2 * kPanelGap;
    // SVG paints in document order, so the bands come before the panels and stay behind the lines.
    // A width of at least 1 keeps a very short span visible.
    for (auto [from, to] : trace.timeOutSpans())
        std::fprintf(out,
                     "<rect class=\"timeout\" x=\"%.2f\" y=\"%.0f\" width=\"%.2f\" "
                     "height=\"%.0f\" fill=\"#888\" fill-opacity=\"0.3\"/>\n",
                     x(from), kTop, std::max(1.0, x(to) - x(from)), bandsBottom - kTop);
    for (auto [from, to] : trace.fireSpans(seconds))
        std::fprintf(out,
                     "<rect class=\"fire\" x=\"%.2f\" y=\"%.0f\" width=\"%.2f\" height=\"%.0f\" "
                     "fill=\"red\" "
                     "fill-opacity=\"0.25\"/>\n",
                     x(from), kTop, std::max(1.0, x(to) - x(from)), bandsBottom - kTop);
    // The strip runs from y 32 to 38, just above the first panel at 40.
    for (auto [from, to] : trace.shotSpans(seconds))
        std::fprintf(out,
                     "<rect class=\"shot\" x=\"%.2f\" y=\"%.0f\" width=\"%.2f\" height=\"6\" "
                     "fill=\"blue\"/>\n",
                     x(from), kTop - 8, std::max(1.0, x(to) - x(from)));

    for (std::size_t p = 0; p < std::size(kPanels); ++p) {
        const Panel& panel = kPanels[p];
        const double top = kTop + static_cast<double>(p) * (kPanelHeight + kPanelGap);
        const int axis = static_cast<int>(p);
        double low = trace.empty() ? 0.0 : trace.low(axis);
        double high = trace.empty() ? 0.0 : trace.high(axis);
        if (high - low < 0.1) {  // a still line in the middle rather than a magnified 0.01 step
            // The widened range also keeps y() from dividing by zero when there are no readings or
            // all are equal. Readings from 10.00 to 10.02 are drawn on a scale of 9.96 to 10.06.
            const double middle = (high + low) / 2.0;
            low = middle - 0.05;
            high = middle + 0.05;
        }
        // SVG's y grows downwards, so the highest angle maps to the top of the panel.
        auto y = [&](double angle) { return top + kPanelHeight * (high - angle) / (high - low); };
        std::fprintf(out,
                     "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" "
                     "stroke=\"#888\"/>\n",
                     kLeft, top, plotWidth, kPanelHeight);
        std::fprintf(out, "<text x=\"5\" y=\"%.0f\">%s</text>\n", top + kPanelHeight / 2.0,
                     panel.name);
        std::fprintf(out,
                     "<text x=\"5\" y=\"%.0f\">%.2f</text>\n<text x=\"5\" y=\"%.0f\">%.2f</text>\n",
                     top + 12.0, high, top + kPanelHeight, low);
        // One line per stretch of readings without a failed request between.
        const std::vector<PlotTrace::Point>& points = trace.points();
        for (std::size_t i = 0; i < points.size(); ++i) {
            // A new stretch first closes the polyline before it. The first point opens one whether
            // or not it is marked as a start.
            if (i == 0 || points[i].startsLine) {
                if (i != 0) std::fputs("\"/>\n", out);
                std::fprintf(out,
                             "<polyline class=\"%s\" fill=\"none\" stroke=\"%s\" "
                             "stroke-width=\"1\" points=\"",
                             panel.name, panel.colour);
            } else {
                std::fputc(' ', out);
            }
            std::fprintf(out, "%.2f,%.2f", x(points[i].time), y(points[i].angle[axis]));
        }
        // Closes the last polyline; without points none was opened.
        if (!points.empty()) std::fputs("\"/>\n", out);
    }
    writeTimeAxis(out, seconds, bandsBottom, height, x);
    std::fputs("</svg>\n", out);
}
