/*
 * Reduces a run's samples to its figures without keeping them. Each reading goes into the current
 * second; a finished second either extends the current rest or ends it, and an ended rest is added
 * to the pooled sums from which noise and drift are computed. Samples must come in time order,
 * because a second is closed by the first reading that falls into another one. `figures` finishes
 * the open second and rest on copies, so it can be called during a run and adding can go on
 * afterwards.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>

void RestSums::add(double time, const double angle[3]) {
    ++count;
    const double n = static_cast<double>(count);
    const double dt = time - meanTime;
    meanTime += dt / n;
    for (int a = 0; a < 3; ++a) {
        const double dy = angle[a] - mean[a];
        mean[a] += dy / n;
        // Pairs the time's distance from the old mean with the angle's distance from the new one,
        // so `mean[a]` must be updated first. Points (0, 0) and (1, 2) give sxy = 1 * (2 - 1) = 1
        // and sxx = 1 * (1 - 0.5) = 0.5, a slope of 2.
        sxy[a] += dt * (angle[a] - mean[a]);
        syy[a] += dy * (angle[a] - mean[a]);
    }
    sxx += dt * (time - meanTime);
}

void RestSums::join(const RestSums& other) {
    if (other.count == 0) return;
    if (count == 0) {
        *this = other;
        return;
    }
    const double na = static_cast<double>(count);
    const double nb = static_cast<double>(other.count);
    const double n = na + nb;
    const double dt = other.meanTime - meanTime;
    // The added term accounts for the distance between the two means. Single points at times 0 and
    // 1 give 0 + 1 * 1 * 1 / 2 = 0.5, the same as adding them one by one.
    sxx += other.sxx + dt * dt * na * nb / n;
    meanTime += dt * nb / n;
    for (int a = 0; a < 3; ++a) {
        const double dy = other.mean[a] - mean[a];
        sxy[a] += other.sxy[a] + dt * dy * na * nb / n;
        syy[a] += other.syy[a] + dy * dy * na * nb / n;
        mean[a] += dy * nb / n;
    }
    count += other.count;
}

bool RunningFigures::Second::still() const {
    // A single reading cannot show whether the board moved.
    if (sums.count < 2) return false;
    for (int a = 0; a < 3; ++a)
        if (high[a] - low[a] > kStillRangeDegrees) return false;
    return true;
}

void RunningFigures::FlagTally::add(double time, bool set) {
    auto shorter = [](std::optional<double>& shortest, double ms) {
        if (!shortest || ms < *shortest) shortest = ms;
    };
    // The first sample only sets the starting state, so a flag already set then is not counted as
    // a press and its release gives no length. Clear at 0 s, set at 1.0, clear at 1.2 and set at
    // 1.5 make two presses, a shortest press of 200 ms and a gap of 300 ms.
    if (last && set != *last) {
        if (set) {
            ++figures.presses;
            if (releasedAt) shorter(figures.shortestGapMs, (time - *releasedAt) * 1000.0);
            pressedAt = time;
        } else {
            if (pressedAt) shorter(figures.shortestPressMs, (time - *pressedAt) * 1000.0);
            releasedAt = time;
        }
    }
    last = set;
}

void RunningFigures::endRest(const Rest& rest, Pooled& pooled) {
    // The rests are pooled about each one's own means: their sums add.
    RestSums& p = pooled.sums;
    p.count += rest.sums.count;
    p.sxx += rest.sums.sxx;
    for (int a = 0; a < 3; ++a) {
        p.sxy[a] += rest.sums.sxy[a];
        p.syy[a] += rest.sums.syy[a];
    }
    pooled.stillSeconds += rest.last - rest.first;
}

// Neighbouring still seconds join into one rest.
void RunningFigures::endSecond(const Second& second, std::optional<Rest>& rest, Pooled& pooled) {
    const bool still = second.still();
    // A second without readings also ends the rest: still seconds 3 and 5 make two rests, not one.
    if (rest && (!still || second.index != rest->lastSecond + 1)) {
        endRest(*rest, pooled);
        rest.reset();
    }
    if (!still) return;
    if (!rest) {
        rest = Rest{};
        rest->first = second.first;
    }
    rest->sums.join(second.sums);
    rest->lastSecond = second.index;
    rest->last = second.last;
}

void RunningFigures::add(const Sample& s) {
    ++counts_.requests;
    switch (s.outcome) {
        case Outcome::Answer: ++counts_.answers; break;
        case Outcome::Short: ++counts_.shortAnswers; break;
        case Outcome::TimeOut: ++counts_.timeOuts; break;
        case Outcome::Stall: ++counts_.stalls; break;
        case Outcome::Rejected: ++counts_.rejected; break;
        case Outcome::Gone: --counts_.requests; break;  // the board left; not a request it failed
        case Outcome::Error: ++counts_.otherErrors; break;
    }
    if (s.outcome != Outcome::TimeOut && s.outcome != Outcome::Gone) latency_.add(s.latencyMs);
    if (!s.hasReading) return;

    const double angle[3] = {s.reading.yaw, s.reading.pitch, s.reading.roll};
    // Cutting off the fraction puts 2.7 s into second 2. The clamp comes first because a negative
    // value cannot be converted to an unsigned index.
    const auto index = static_cast<std::size_t>(std::max(0.0, s.time));
    if (second_ && second_->index != index) {
        endSecond(*second_, rest_, pooled_);
        second_.reset();
    }
    if (!second_) {
        second_ = Second{};
        second_->index = index;
        second_->first = s.time;
        // The range starts at the first reading; starting from 0 would make a board resting at 90
        // degrees look as if it moved.
        for (int a = 0; a < 3; ++a) second_->low[a] = second_->high[a] = angle[a];
    }
    second_->sums.add(s.time, angle);
    second_->last = s.time;
    for (int a = 0; a < 3; ++a) {
        second_->low[a] = std::min(second_->low[a], angle[a]);
        second_->high[a] = std::max(second_->high[a], angle[a]);
    }
    fire_.add(s.time, s.reading.firePressed);
    shot_.add(s.time, s.reading.shotEnabled);
}

Figures RunningFigures::figures(double seconds) const {
    Figures figures = counts_;
    figures.seconds = seconds;
    figures.answersPerSecond = seconds > 0.0 ? static_cast<double>(figures.answers) / seconds : 0.0;
    figures.latency.count = latency_.count();
    if (latency_.count() > 0) {
        figures.latency.median = latency_.quantile(0.5);
        figures.latency.p95 = latency_.quantile(0.95);
        figures.latency.p99 = latency_.quantile(0.99);
        figures.latency.max = latency_.max();
    }
    // The second and the rest still open end with the run.
    std::optional<Rest> rest = rest_;
    Pooled pooled = pooled_;
    if (second_) endSecond(*second_, rest, pooled);
    if (rest) endRest(*rest, pooled);
    figures.stillSeconds = pooled.stillSeconds;
    const RestSums& sums = pooled.sums;
    // Two points always fit a line exactly and would show no noise, and without a spread in time
    // there is no slope to divide for.
    if (sums.count >= 3 && sums.sxx > 0.0) {
        double slope[3];
        double rms[3];
        for (int a = 0; a < 3; ++a) {
            slope[a] = sums.sxy[a] / sums.sxx;
            // What the pooled line leaves: the noise.
            const double residual = std::max(0.0, sums.syy[a] - slope[a] * sums.sxy[a]);
            rms[a] = std::sqrt(residual / static_cast<double>(sums.count));
        }
        figures.noise = AxisFigures{rms[0], rms[1], rms[2]};
        // Times are in seconds, so a slope of 0.02 degrees per second becomes a drift of 1.2 per
        // minute.
        figures.drift = AxisFigures{slope[0] * 60.0, slope[1] * 60.0, slope[2] * 60.0};
    }
    figures.fire = fire_.figures;
    figures.shot = shot_.figures;
    return figures;
}

double AxisFigures::largestMagnitude() const {
    return std::max({std::fabs(yaw), std::fabs(pitch), std::fabs(roll)});
}

Figures computeFigures(const std::vector<Sample>& samples, double seconds) {
    RunningFigures running;
    for (const Sample& s : samples) running.add(s);
    return running.figures(seconds);
}
