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
constexpr std::size_t kMostPoints = 3000;

struct Panel {
    const char* name;
    const char* colour;
    double BoardReading::*angle;
};

constexpr Panel kPanels[] = {
    {"yaw", "#1f77b4", &BoardReading::yaw},
    {"pitch", "#2ca02c", &BoardReading::pitch},
    {"roll", "#9467bd", &BoardReading::roll},
};

// Spans of time during which the flag was set.
std::vector<std::pair<double, double>> spansOf(const std::vector<const Sample*>& read,
                                               bool BoardReading::*flag, double end) {
    std::vector<std::pair<double, double>> spans;
    bool inside = false;
    double from = 0.0;
    for (const Sample* s : read) {
        const bool set = s->reading.*flag;
        if (set && !inside) from = s->time;
        if (!set && inside) spans.emplace_back(from, s->time);
        inside = set;
    }
    if (inside) spans.emplace_back(from, end);
    return spans;
}

}  // namespace

void writePlot(std::FILE* out, const std::vector<Sample>& samples, double seconds) {
    std::vector<const Sample*> read;
    for (const Sample& s : samples)
        if (s.hasReading) read.push_back(&s);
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
    for (auto [from, to] : spansOf(read, &BoardReading::firePressed, seconds))
        std::fprintf(out,
                     "<rect class=\"fire\" x=\"%.2f\" y=\"%.0f\" width=\"%.2f\" height=\"%.0f\" "
                     "fill=\"red\" "
                     "fill-opacity=\"0.25\"/>\n",
                     x(from), kTop, std::max(1.0, x(to) - x(from)), bandsBottom - kTop);
    for (auto [from, to] : spansOf(read, &BoardReading::shotEnabled, seconds))
        std::fprintf(out,
                     "<rect class=\"shot\" x=\"%.2f\" y=\"%.0f\" width=\"%.2f\" height=\"6\" "
                     "fill=\"blue\"/>\n",
                     x(from), kTop - 8, std::max(1.0, x(to) - x(from)));

    const std::size_t stride =
        std::max<std::size_t>(1, (read.size() + kMostPoints - 1) / kMostPoints);
    for (std::size_t p = 0; p < std::size(kPanels); ++p) {
        const Panel& panel = kPanels[p];
        const double top = kTop + static_cast<double>(p) * (kPanelHeight + kPanelGap);
        double low = 0.0;
        double high = 0.0;
        if (!read.empty()) {
            auto [minIt, maxIt] = std::minmax_element(
                read.begin(), read.end(), [&](const Sample* a, const Sample* b) {
                    return a->reading.*panel.angle < b->reading.*panel.angle;
                });
            low = (*minIt)->reading.*panel.angle;
            high = (*maxIt)->reading.*panel.angle;
        }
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
        for (std::size_t i = 0; i < read.size(); i += stride)
            std::fprintf(out, "%s%.2f,%.2f", i == 0 ? "" : " ", x(read[i]->time),
                         y(read[i]->reading.*panel.angle));
        std::fputs("\"/>\n", out);
    }
    std::fprintf(out,
                 "<text x=\"%.0f\" y=\"%.0f\">0 s</text>\n<text x=\"%.0f\" y=\"%.0f\" "
                 "text-anchor=\"end\">%.1f s</text>\n",
                 kLeft, height - 15.0, kWidth - kRight, height - 15.0, seconds);
    std::fputs("</svg>\n", out);
}
