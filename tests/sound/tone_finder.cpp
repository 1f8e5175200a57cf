/*
 * Measures how strongly one frequency sounds in each window of a recording, and finds where the
 * tone begins. toneLevels() feeds toneOnsets(), whose results are window indexes: multiply by the
 * window length to get frames.
 */
#include "tone_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sound {

std::vector<double> toneLevels(const std::vector<std::int16_t>& samples, double frequency,
                               int sampleRate, std::size_t windowFrames) {
    std::vector<double> levels;
    // Goertzel's recurrence: one coefficient picks out a single frequency without a full
    // transform.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / sampleRate);
    for (std::size_t start = 0; start + windowFrames <= samples.size(); start += windowFrames) {
        double previous = 0.0;
        double beforePrevious = 0.0;
        for (std::size_t i = start; i < start + windowFrames; ++i) {
            const double current = samples[i] / 32768.0 + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        const double power = previous * previous + beforePrevious * beforePrevious -
                             coefficient * previous * beforePrevious;
        // A sine of amplitude A yields A times half the window, so this scaling returns A.
        // Rounding can push the power just below zero, which max() keeps from becoming NaN.
        levels.push_back(2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(windowFrames));
    }
    return levels;
}

std::vector<std::size_t> toneOnsets(const std::vector<double>& levels, double threshold,
                                    std::size_t minWindows, std::size_t gapWindows) {
    std::vector<std::size_t> onsets;
    std::size_t runStart = 0;
    std::size_t runLength = 0;
    std::size_t quiet = gapWindows;  // before the first run: as after a long gap
    bool counted = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] >= threshold) {
            // A shorter dip keeps the run and its start; quiet windows do not add to runLength.
            if (quiet >= gapWindows) {
                runStart = i;
                runLength = 0;
                counted = false;
            }
            quiet = 0;
            ++runLength;
            if (!counted && runLength >= minWindows) {
                onsets.push_back(runStart);
                counted = true;
            }
        } else {
            ++quiet;
        }
    }
    return onsets;
}

double peakLevel(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    // Widened to int first, so -32768 has a positive counterpart and gives exactly 1.0.
    for (std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak / 32768.0;
}

}  // namespace sound
