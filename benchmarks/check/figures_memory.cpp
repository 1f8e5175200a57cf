// The memory boardcheck's figures and plot hold over a long run: the heap in
// use (mallinfo2, mapped blocks included) after feeding a run's worth of samples at 169 answers a
// second, beside what keeping every sample would take. Prints figures and
// the bound beside them; asserts nothing.
//
// Usage: check_figures_memory [hours...]   (default: 1 10 100)

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "figures.h"
#include "sample.h"
#include "svg_plot.h"

namespace {

constexpr double kAnswersPerSecond = 169.0;
constexpr double kBoundBytes = 1 << 20;  // what the figures and the plot promise

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // large blocks are mapped apart
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<double> hours;
    for (int i = 1; i < argc; ++i) hours.push_back(std::atof(argv[i]));
    if (hours.empty()) hours = {1, 10, 100};
    std::printf("%8s %12s %14s %18s   bound\n", "hours", "samples", "held (bytes)",
                "every sample (MB)");
    for (double h : hours) {
        const std::size_t before = heapInUse();
        auto figures = std::make_unique<RunningFigures>();
        auto trace = std::make_unique<PlotTrace>();
        const auto count = static_cast<std::size_t>(h * 3600.0 * kAnswersPerSecond);
        std::size_t peak = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Sample s;
            s.time = static_cast<double>(i) / kAnswersPerSecond;
            s.latencyMs = 0.4 + 0.001 * static_cast<double>(i % 997);
            s.bytes = 26;
            s.hasReading = true;
            s.reading =
                BoardReading{0.01 * static_cast<double>(i % 7), 0.0, 0.0, false, i % 400 < 30};
            figures->add(s);
            trace->add(s);
            if (i % 65536 == 0) peak = std::max(peak, heapInUse() - before);
        }
        const Figures result = figures->figures(static_cast<double>(count) / kAnswersPerSecond);
        peak = std::max(peak, heapInUse() - before);
        std::printf("%8.1f %12zu %14zu %18.1f   %s 1 MB (p99 %.3f ms)\n", h, count, peak,
                    static_cast<double>(count * sizeof(Sample)) / 1e6,
                    static_cast<double>(peak) <= kBoundBytes ? "within" : "BEYOND",
                    result.latency.p99);
    }
    return 0;
}
