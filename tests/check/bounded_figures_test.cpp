// The figures and the plot of a long run in bounded memory: the latency
// quantiles within their stated error of the exact ones, the plot's points
// and spans held to their limits, and noise and drift still recovered over
// hours of samples.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "figures.h"
#include "latency_quantiles.h"
#include "sample.h"
#include "svg_plot.h"

namespace {

Sample reading(double time, double yaw, bool fire = false) {
    Sample s;
    s.time = time;
    s.latencyMs = 1.0;
    s.hasReading = true;
    s.reading = BoardReading{yaw, 0.0, 0.0, false, fire};
    return s;
}

double exactQuantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

TEST(LatencyQuantiles, StayWithinTheirStatedErrorBeyondTheExactCount) {
    struct Case {
        const char* name;
        double (*draw)(std::mt19937_64&);
    };
    const Case cases[] = {
        {"healthy", [](std::mt19937_64& g) { return std::lognormal_distribution(-0.5, 0.4)(g); }},
        {"wide", [](std::mt19937_64& g) { return std::exponential_distribution(0.02)(g); }},
        {"two clusters",
         [](std::mt19937_64& g) {
             return std::bernoulli_distribution(0.97)(g) ? std::normal_distribution(0.6, 0.05)(g)
                                                         : std::normal_distribution(480.0, 10.0)(g);
         }},
        {"constant", [](std::mt19937_64&) { return 0.75; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 generator(7);
        LatencyQuantiles quantiles;
        std::vector<double> values;
        for (std::size_t i = 0; i < 20 * LatencyQuantiles::kExactCount; ++i) {
            const double ms = std::max(0.01, c.draw(generator));
            values.push_back(ms);
            quantiles.add(ms);
        }
        EXPECT_EQ(quantiles.count(), values.size());
        EXPECT_EQ(quantiles.max(), *std::max_element(values.begin(), values.end()));
        for (double q : {0.0, 0.5, 0.95, 0.99, 1.0}) {
            const double exact = exactQuantile(values, q);
            EXPECT_NEAR(quantiles.quantile(q), exact, exact * LatencyQuantiles::kRelativeError)
                << "q " << q;
        }
    }
}

TEST(RunningFigures, RecoverNoiseAndDriftOverHoursOfSamples) {
    // Ten hours at 170 answers a second, still, drifting 0.05 deg/min in
    // yaw, alternating by +-0.03 about the line: one rest of 6 million
    // samples, whose sums lose nothing to the size of the times.
    RunningFigures running;
    const double rate = 170.0;
    const auto count = static_cast<std::size_t>(10 * 3600 * rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        running.add(reading(t, 20.0 + 0.05 * t / 60.0 + (i % 2 == 0 ? 0.03 : -0.03)));
    }
    const Figures f = running.figures(36000.0);
    ASSERT_TRUE(f.noise && f.drift);
    EXPECT_NEAR(f.noise->yaw, 0.03, 1e-4);
    EXPECT_NEAR(f.drift->yaw, 0.05, 1e-4);
    EXPECT_EQ(f.answers, count);
    EXPECT_GT(f.stillSeconds, 35000.0);
}

TEST(PlotTrace, KeepsEvenlyThinnedPointsAndBoundedSpansOfALongRun) {
    PlotTrace trace;
    const std::size_t count = 1'000'000;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * 0.005;
        // A spike on one reading the thinning drops still widens the range;
        // fire pressed 10 ms out of every 40.
        const double yaw = i == 12'345 ? 90.0 : 0.0;
        trace.add(reading(t, yaw, i % 8 < 2));
    }
    const auto& points = trace.points();
    ASSERT_GE(points.size(), PlotTrace::kMostPoints / 2);
    EXPECT_LE(points.size(), PlotTrace::kMostPoints);
    const double step = points[1].time - points[0].time;
    for (std::size_t i = 1; i < points.size(); ++i)
        ASSERT_NEAR(points[i].time - points[i - 1].time, step, 1e-9) << "unevenly thinned";
    EXPECT_EQ(trace.high(0), 90.0);
    EXPECT_EQ(trace.low(0), 0.0);
    const auto spans = trace.fireSpans(5000.0);
    EXPECT_LE(spans.size(), PlotTrace::kMostSpans);
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().first, 0.0);
    EXPECT_GT(spans.back().second, 4999.9);
    for (std::size_t i = 1; i < spans.size(); ++i)
        ASSERT_LE(spans[i - 1].second, spans[i].first) << "spans overlap";
}

// Time-outs far apart in a long run: each still breaks the thinned line
// once, wherever the thinning dropped the reading after it, and is kept.
TEST(PlotTrace, BreaksTheThinnedLineOnceAtEachTimeOut) {
    PlotTrace trace;
    const std::size_t count = 200'000;
    std::size_t timeOuts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * 0.005;
        if (i % 20'000 == 10'001) {
            Sample timedOut;
            timedOut.time = t;
            timedOut.latencyMs = 500.0;
            timedOut.outcome = Outcome::TimeOut;
            trace.add(timedOut);
            ++timeOuts;
        }
        trace.add(reading(t, 0.0, false));
    }
    std::size_t breaks = 0;
    for (const PlotTrace::Point& point : trace.points()) breaks += point.startsLine;
    EXPECT_EQ(breaks, timeOuts);
    EXPECT_EQ(trace.timeOutSpans().size(), timeOuts);
    EXPECT_NEAR(trace.timeOutSpans().front().second - trace.timeOutSpans().front().first, 0.5,
                1e-9);
}

}  // namespace
