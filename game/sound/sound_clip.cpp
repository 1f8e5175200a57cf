/*
 * Turns the sample bytes that findWavePcm has located and checked into floats, relying on that
 * check instead of testing bounds here.
 */
#include "sound_clip.h"

#include <cstdint>

#include "wave_check.h"

std::optional<SoundClip> decodeWave(const std::vector<unsigned char>& bytes) {
    const std::optional<WavePcm> pcm = findWavePcm(bytes);
    if (!pcm) return std::nullopt;
    SoundClip clip;
    clip.channels = pcm->channels;
    clip.rate = pcm->rate;
    const unsigned char* data = bytes.data() + pcm->dataOffset;
    if (pcm->bits == 8) {
        clip.samples.reserve(pcm->dataBytes);
        for (std::size_t i = 0; i < pcm->dataBytes; ++i)
            clip.samples.push_back((static_cast<float>(data[i]) - 128.0f) / 128.0f);
    } else {
        clip.samples.reserve(pcm->dataBytes / 2);
        for (std::size_t i = 0; i + 1 < pcm->dataBytes; i += 2) {
            // Low byte first: the bytes 00 80 make 0x8000, which the cast turns into -32768 and
            // the division into -1.0.
            const auto value = static_cast<std::int16_t>(data[i] | (data[i + 1] << 8));
            clip.samples.push_back(static_cast<float>(value) / 32768.0f);
        }
    }
    return clip;
}
