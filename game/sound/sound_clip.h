#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// A sound ready to mix: its samples in [-1, 1], interleaved by channel.
struct SoundClip {
    unsigned channels = 1;  // 1 or 2
    unsigned rate = 44100;  // frames a second
    std::vector<float> samples;

    std::size_t frames() const { return samples.size() / channels; }
};

// The clip that a WAVE file holds; nothing unless it is a whole PCM file of
// a kind the game plays (see findWavePcm). Pure.
std::optional<SoundClip> decodeWave(const std::vector<unsigned char>& bytes);
