#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Quantiles of latencies (milliseconds) in bounded memory: exact, nearest
// rank, over the first kExactCount values; beyond, the values go into
// logarithmic bins kBinRatio wide and a quantile is its bin's geometric
// middle, within kRelativeError of the exact one (clamped to the smallest
// and largest value, which stay exact). At most about 530 KB (the
// exact values; the bins take 19 KB).
class LatencyQuantiles {
public:
    static constexpr std::size_t kExactCount = std::size_t{1} << 16;
    static constexpr double kBinRatio = 1.01;
    static constexpr double kRelativeError = 0.005;  // sqrt(kBinRatio) - 1, rounded up
    static constexpr double kSmallestMs = 1e-3;      // below: the first bin
    static constexpr double kLargestMs = 1e7;        // above: the last bin

    void add(double ms);
    std::size_t count() const { return count_; }
    // The q-quantile (0..1), nearest rank; 0 without values.
    double quantile(double q) const;
    double max() const { return max_; }

private:
    void bin(double ms);

    std::size_t count_ = 0;
    double min_ = 0.0;
    double max_ = 0.0;
    mutable std::vector<double> exact_;  // sorted on demand; emptied once binned
    mutable bool sorted_ = true;
    std::vector<std::uint64_t> bins_;  // empty while exact
};
