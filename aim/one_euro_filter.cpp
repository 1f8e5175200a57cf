/*
 * Smooths one signal in a chain: the raw speed is smoothed, that speed sets the cut-off, and the
 * cut-off sets the weight of the new value.
 */
#include "one_euro_filter.h"

#include <cmath>
#include <numbers>

namespace {

// The weight of a new sample in an exponential smoother with this cut-off
// at this sampling interval.
double smoothingFactor(double cutoff, double interval) {
    // At a cut-off of 1 Hz and an interval of 0.01 s, the time constant is 0.159 s and the weight
    // about 0.06.
    const double timeConstant = 1.0 / (2.0 * std::numbers::pi * cutoff);
    return 1.0 / (1.0 + timeConstant / interval);
}

}  // namespace

OneEuroFilter::OneEuroFilter(double minCutoff, double beta, double speedCutoff)
    : minCutoff_(minCutoff), beta_(beta), speedCutoff_(speedCutoff) {}

double OneEuroFilter::filter(double value, double seconds) {
    if (!past_) {
        past_ = Past{seconds, value, value, 0.0};
        return value;
    }
    const double interval = seconds - past_->seconds;
    // Written negated so that a NaN interval stops here too, before the divisions.
    if (!(interval > 0.0)) return past_->filtered;

    const double rawSpeed = (value - past_->raw) / interval;
    const double a = smoothingFactor(speedCutoff_, interval);
    const double speed = past_->speed + a * (rawSpeed - past_->speed);
    // The absolute value makes turns either way raise the cut-off alike.
    const double cutoff = minCutoff_ + beta_ * std::abs(speed);
    const double b = smoothingFactor(cutoff, interval);
    const double filtered = past_->filtered + b * (value - past_->filtered);
    past_ = Past{seconds, value, filtered, speed};
    return filtered;
}

void OneEuroFilter::reset() { past_.reset(); }
