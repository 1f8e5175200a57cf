#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Finds tones in a mono 16-bit recording, window by window (Goertzel's
// algorithm at one frequency). Pure arithmetic.
namespace sound {

// The amplitude of `frequency` in each window of `windowFrames` frames, as a
// share of full scale: a full-scale sine at that frequency gives about 1.
std::vector<double> toneLevels(const std::vector<std::int16_t>& samples, double frequency,
                               int sampleRate, std::size_t windowFrames);

// The first window of every run of at least `minWindows` windows at or above
// `threshold`; a run ends after `gapWindows` windows below it.
std::vector<std::size_t> toneOnsets(const std::vector<double>& levels, double threshold,
                                    std::size_t minWindows, std::size_t gapWindows);

// The largest absolute sample, as a share of full scale.
double peakLevel(const std::vector<std::int16_t>& samples);

}  // namespace sound
