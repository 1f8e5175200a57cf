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

constexpr Panel kPanels[] = {
    {"yaw", "#1f77b4"},
    {"pitch", "#2ca02c"},
    {"roll", "#9467bd"},
};

}  // namespace

void PlotTrace::FlagSpans::add(double time, bool set) {
    if (set && !inside) from = time;
    if (!set && inside) {
        closed.emplace_back(from, time);
        if (closed.size() >= kMostSpans) {
            for (std::size_t i = 0; i + 1 < closed.size(); i += 2)
                closed[i / 2] = {closed[i].first, closed[i + 1].second};
            closed.resize(closed.size() / 2);
        }
    }
    inside = set;
}

std::vector<PlotTrace::Span> PlotTrace::FlagSpans::upTo(double end) const {
    std::vector<Span> spans = closed;
    if (inside) spans.emplace_back(from, end);
    return spans;
}

void PlotTrace::add(const Sample& sample) {
    if (!sample.hasReading) return;
    const BoardReading& r = sample.reading;
    const Point point{sample.time, {r.yaw, r.pitch, r.roll}};
    for (int a = 0; a < 3; ++a) {
        low_[a] = readings_ == 0 ? point.angle[a] : std::min(low_[a], point.angle[a]);
        high_[a] = readings_ == 0 ? point.angle[a] : std::max(high_[a], point.angle[a]);
    }
    if (readings_ % stride_ == 0) {
        if (points_.size() >= kMostPoints) {
            for (std::size_t i = 0; i < points_.size(); i += 2) points_[i / 2] = points_[i];
            points_.resize((points_.size() + 1) / 2);
            stride_ *= 2;
        }
        if (readings_ % stride_ == 0) points_.push_back(point);
    }
    ++readings_;
    fire_.add(sample.time, r.firePressed);
    shot_.add(sample.time, r.shotEnabled);
}

std::vector<PlotTrace::Span> PlotTrace::fireSpans(double end) const { return fire_.upTo(end); }
std::vector<PlotTrace::Span> PlotTrace::shotSpans(double end) const { return shot_.upTo(end); }

void writePlot(std::FILE* out, const PlotTrace& trace, double seconds) {
    const double span = std::max(seconds, 1e-3);
    const double plotWidth = kWidth - kLeft - kRight;
    const double height = kTop + 3 * kPanelHeight + 2 * kPanelGap + kBottom;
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
        "blue strip: shots enabled</text>\n",
        kLeft, seconds);

    const double bandsBottom = kTop + 3 * kPanelHeight + 2 * kPanelGap;
    for (auto [from, to] : trace.fireSpans(seconds))
        std::fprintf(out,
                     "<rect class=\"fire\" x=\"%.2f\" y=\"%.0f\" width=\"%.2f\" height=\"%.0f\" "
                     "fill=\"red\" "
                     "fill-opacity=\"0.25\"/>\n",
                     x(from), kTop, std::max(1.0, x(to) - x(from)), bandsBottom - kTop);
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
            const double middle = (high + low) / 2.0;
            low = middle - 0.05;
            high = middle + 0.05;
        }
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
        std::fprintf(
            out, "<polyline class=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"1\" points=\"",
            panel.name, panel.colour);
        const std::vector<PlotTrace::Point>& points = trace.points();
        for (std::size_t i = 0; i < points.size(); ++i)
            std::fprintf(out, "%s%.2f,%.2f", i == 0 ? "" : " ", x(points[i].time),
                         y(points[i].angle[axis]));
        std::fputs("\"/>\n", out);
    }
    std::fprintf(out,
                 "<text x=\"%.0f\" y=\"%.0f\">0 s</text>\n<text x=\"%.0f\" y=\"%.0f\" "
                 "text-anchor=\"end\">%.1f s</text>\n",
                 kLeft, height - 15.0, kWidth - kRight, height - 15.0, seconds);
    std::fputs("</svg>\n", out);
}
