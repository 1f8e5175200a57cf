/*
 * Stores each latency either as a raw value or as a count in a bin. The first value past
 * kExactCount moves the earlier ones into bins_, and from then on a non-empty bins_ tells add and
 * quantile which store to use. quantile sorts exact_ only if add has appended to it since the last
 * query.
 */
#include "latency_quantiles.h"

#include <algorithm>
#include <cmath>

namespace {

const double kLogRatio = std::log(LatencyQuantiles::kBinRatio);
const auto kBins =
    static_cast<std::size_t>(std::ceil(
        std::log(LatencyQuantiles::kLargestMs / LatencyQuantiles::kSmallestMs) / kLogRatio)) +
    1;

std::size_t binOf(double ms) {
    // Also catches zero, negatives and NaN, so the logarithm only gets a ratio above 1.
    if (!(ms > LatencyQuantiles::kSmallestMs)) return 0;
    const double index = std::floor(std::log(ms / LatencyQuantiles::kSmallestMs) / kLogRatio);
    return std::min(kBins - 1, static_cast<std::size_t>(index));
}

double middleOf(std::size_t bin) {
    return LatencyQuantiles::kSmallestMs * std::exp((static_cast<double>(bin) + 0.5) * kLogRatio);
}

}  // namespace

void LatencyQuantiles::add(double ms) {
    min_ = count_ == 0 ? ms : std::min(min_, ms);
    max_ = count_ == 0 ? ms : std::max(max_, ms);
    ++count_;
    if (bins_.empty() && exact_.size() < kExactCount) {
        exact_.push_back(ms);
        sorted_ = false;
        return;
    }
    if (bins_.empty()) {
        bins_.assign(kBins, 0);
        for (double value : exact_) bin(value);
        exact_ = {};  // gives the memory back
    }
    bin(ms);
}

void LatencyQuantiles::bin(double ms) { ++bins_[binOf(ms)]; }

double LatencyQuantiles::quantile(double q) const {
    if (count_ == 0) return 0.0;
    // Ranks start at 1: q 0.5 of 5 values gives ceil(2.5) = 3, hence exact_[2]; q 0 is raised to
    // rank 1.
    const auto rank = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::ceil(q * static_cast<double>(count_))), 1, count_);
    if (bins_.empty()) {
        if (!sorted_) std::sort(exact_.begin(), exact_.end());
        sorted_ = true;
        return exact_[rank - 1];
    }
    std::size_t seen = 0;
    for (std::size_t b = 0; b < bins_.size(); ++b) {
        seen += bins_[b];
        if (seen >= rank) return std::clamp(middleOf(b), min_, max_);
    }
    return max_;
}
