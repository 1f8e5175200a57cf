#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// Where the samples of a PCM WAVE file lie, and how they are laid out.
struct WavePcm {
    unsigned channels = 0;  // 1 or 2, interleaved
    unsigned rate = 0;      // frames a second
    unsigned bits = 0;      // 8 (unsigned) or 16 (signed, little-endian)
    std::size_t dataOffset = 0;
    std::size_t dataBytes = 0;  // a whole number of frames, at least one
};

// The samples of `bytes` when they are a whole RIFF WAVE file of plain PCM
// that the game plays: 8 or 16 bits, one or two channels, 8 to 192 kHz, and
// a data chunk of at least one frame that the file holds in full. Chunks of
// other kinds, before or after the format, are skipped with their pad byte.
// Nothing for anything else. Pure.
std::optional<WavePcm> findWavePcm(const std::vector<unsigned char>& bytes);

inline bool isWholeWave(const std::vector<unsigned char>& bytes) {
    return findWavePcm(bytes).has_value();
}
