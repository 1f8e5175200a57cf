#include "figures.h"

#include <algorithm>
#include <cmath>

namespace {

// The q-quantile (0..1) of sorted values, nearest rank.
double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0.0;
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

LatencyFigures latencyOf(const std::vector<Sample>& samples) {
    std::vector<double> latencies;
    for (const Sample& s : samples)
        if (s.outcome != Outcome::TimeOut && s.outcome != Outcome::Gone)
            latencies.push_back(s.latencyMs);
    std::sort(latencies.begin(), latencies.end());
    LatencyFigures figures;
    figures.count = latencies.size();
    if (latencies.empty()) return figures;
    figures.median = quantile(latencies, 0.5);
    figures.p95 = quantile(latencies, 0.95);
    figures.p99 = quantile(latencies, 0.99);
    figures.max = latencies.back();
    return figures;
}

struct Point {
    double time;
    double angle[3];
};

// Least-squares sums of one rest, per angle, about its own means.
struct RestSums {
    double sxx = 0.0;
    double sxy[3] = {};
    double syy[3] = {};
    std::size_t count = 0;
};

RestSums sumsOf(const std::vector<Point>& rest) {
    RestSums sums;
    sums.count = rest.size();
    double meanTime = 0.0;
    double mean[3] = {};
    for (const Point& p : rest) {
        meanTime += p.time;
        for (int a = 0; a < 3; ++a) mean[a] += p.angle[a];
    }
    meanTime /= static_cast<double>(rest.size());
    for (double& m : mean) m /= static_cast<double>(rest.size());
    for (const Point& p : rest) {
        const double dt = p.time - meanTime;
        sums.sxx += dt * dt;
        for (int a = 0; a < 3; ++a) {
            const double dy = p.angle[a] - mean[a];
            sums.sxy[a] += dt * dy;
            sums.syy[a] += dy * dy;
        }
    }
    return sums;
}

// Splits the readings into seconds, keeps the still ones, and joins
// neighbouring still seconds into rests.
std::vector<std::vector<Point>> restsOf(const std::vector<Sample>& samples) {
    std::vector<std::vector<Point>> seconds;
    for (const Sample& s : samples) {
        if (!s.hasReading) continue;
        const auto second = static_cast<std::size_t>(std::max(0.0, s.time));
        if (seconds.size() <= second) seconds.resize(second + 1);
        seconds[second].push_back(Point{s.time, {s.reading.yaw, s.reading.pitch, s.reading.roll}});
    }
    auto still = [](const std::vector<Point>& points) {
        if (points.size() < 2) return false;
        for (int a = 0; a < 3; ++a) {
            auto [low, high] = std::minmax_element(
                points.begin(), points.end(),
                [a](const Point& x, const Point& y) { return x.angle[a] < y.angle[a]; });
            if (high->angle[a] - low->angle[a] > kStillRangeDegrees) return false;
        }
        return true;
    };
    std::vector<std::vector<Point>> rests;
    bool joining = false;
    for (const auto& second : seconds) {
        if (!still(second)) {
            joining = false;
            continue;
        }
        if (!joining) rests.emplace_back();
        rests.back().insert(rests.back().end(), second.begin(), second.end());
        joining = true;
    }
    return rests;
}

void restFigures(const std::vector<Sample>& samples, Figures& figures) {
    const auto rests = restsOf(samples);
    double sxx = 0.0;
    double sxy[3] = {};
    double syy[3] = {};
    std::size_t count = 0;
    double stillSeconds = 0.0;
    for (const auto& rest : rests) {
        const RestSums sums = sumsOf(rest);
        sxx += sums.sxx;
        count += sums.count;
        for (int a = 0; a < 3; ++a) {
            sxy[a] += sums.sxy[a];
            syy[a] += sums.syy[a];
        }
        stillSeconds += rest.back().time - rest.front().time;
    }
    figures.stillSeconds = stillSeconds;
    if (count < 3 || sxx <= 0.0) return;
    double slope[3];
    double rms[3];
    for (int a = 0; a < 3; ++a) {
        slope[a] = sxy[a] / sxx;
        // What the pooled line leaves: the noise.
        const double residual = std::max(0.0, syy[a] - slope[a] * sxy[a]);
        rms[a] = std::sqrt(residual / static_cast<double>(count));
    }
    figures.noise = AxisFigures{rms[0], rms[1], rms[2]};
    figures.drift = AxisFigures{slope[0] * 60.0, slope[1] * 60.0, slope[2] * 60.0};
}

FlagFigures flagFigures(const std::vector<Sample>& samples, bool BoardReading::*flag) {
    FlagFigures figures;
    std::optional<bool> last;
    std::optional<double> pressedAt;
    std::optional<double> releasedAt;
    auto shorter = [](std::optional<double>& shortest, double ms) {
        if (!shortest || ms < *shortest) shortest = ms;
    };
    for (const Sample& s : samples) {
        if (!s.hasReading) continue;
        const bool set = s.reading.*flag;
        if (last && set != *last) {
            if (set) {
                ++figures.presses;
                if (releasedAt) shorter(figures.shortestGapMs, (s.time - *releasedAt) * 1000.0);
                pressedAt = s.time;
            } else {
                if (pressedAt) shorter(figures.shortestPressMs, (s.time - *pressedAt) * 1000.0);
                releasedAt = s.time;
            }
        }
        last = set;
    }
    return figures;
}

}  // namespace

double AxisFigures::largestMagnitude() const {
    return std::max({std::fabs(yaw), std::fabs(pitch), std::fabs(roll)});
}

Figures computeFigures(const std::vector<Sample>& samples, double seconds) {
    Figures figures;
    figures.seconds = seconds;
    figures.requests = samples.size();
    for (const Sample& s : samples) {
        switch (s.outcome) {
            case Outcome::Answer: ++figures.answers; break;
            case Outcome::Short: ++figures.shortAnswers; break;
            case Outcome::TimeOut: ++figures.timeOuts; break;
            case Outcome::Stall: ++figures.stalls; break;
            case Outcome::Rejected: ++figures.rejected; break;
            case Outcome::Gone:
                --figures.requests;
                break;  // the board left; not a request it failed
            case Outcome::Error: ++figures.otherErrors; break;
        }
    }
    figures.answersPerSecond = seconds > 0.0 ? static_cast<double>(figures.answers) / seconds : 0.0;
    figures.latency = latencyOf(samples);
    restFigures(samples, figures);
    figures.fire = flagFigures(samples, &BoardReading::firePressed);
    figures.shot = flagFigures(samples, &BoardReading::shotEnabled);
    return figures;
}
