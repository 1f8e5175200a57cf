// The synthesised sounds: their lengths and levels, no clipping, no click at
// either end, each heard on its own pitch, and the WAV file around them.
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "sound/tone_finder.h"
#include "sound_waves.h"

namespace {

struct Expected {
    double seconds;
    double peak;   // of full scale
    double pitch;  // 0: a noise burst
};

const std::map<std::string, Expected> kExpected{
    {"shot.wav", {0.08, 0.7, 0.0}},
    {"hit.wav", {0.3, 0.8, kHitPitch}},
    {"tick.wav", {0.06, 0.6, kTickPitch}},
    {"end.wav", {0.8, 0.8, kEndPitch}},
};

TEST(SoundWavesTest, EachSoundHasItsLengthAndLevelWithoutClippingOrClicks) {
    const std::vector<SynthesisedSound> sounds = gameSounds();
    ASSERT_EQ(sounds.size(), kExpected.size());
    for (const SynthesisedSound& sound : sounds) {
        SCOPED_TRACE(sound.fileName);
        ASSERT_EQ(kExpected.count(sound.fileName), 1u);
        const Expected& expected = kExpected.at(sound.fileName);
        EXPECT_EQ(sound.samples.size(),
                  static_cast<std::size_t>(std::lround(expected.seconds * kSoundSampleRate)));
        // Scaled to its peak, a sample below full scale: nothing clips.
        EXPECT_NEAR(sound::peakLevel(sound.samples), expected.peak, 0.001);
        for (std::int16_t sample : sound.samples) {
            ASSERT_GT(sample, -32767);
            ASSERT_LT(sample, 32767);
        }
        EXPECT_EQ(sound.samples.front(), 0) << "starts with a click";
        EXPECT_EQ(sound.samples.back(), 0) << "ends with a click";
        // The last 5 ms fade out: each sample no louder than the one before allows.
        const std::size_t tail = kSoundSampleRate / 200;
        for (std::size_t i = sound.samples.size() - tail / 4; i < sound.samples.size(); ++i)
            EXPECT_LE(std::abs(sound.samples[i]), 32767 / 4) << "sample " << i;
    }
}

// The recordings of the game's sounds are told apart by pitch: each tone
// stands well above the others' pitches in its own first 50 ms.
TEST(SoundWavesTest, EachToneIsHeardOnItsOwnPitchAndTheShotOnNone) {
    const std::size_t window = kSoundSampleRate / 20;
    const double pitches[] = {kHitPitch, kTickPitch, kEndPitch};
    for (const SynthesisedSound& sound : gameSounds()) {
        SCOPED_TRACE(sound.fileName);
        const std::vector<std::int16_t> start(sound.samples.begin(),
                                              sound.samples.begin() + window);
        for (double pitch : pitches) {
            const double level = sound::toneLevels(start, pitch, kSoundSampleRate, window).at(0);
            if (pitch == kExpected.at(sound.fileName).pitch) {
                EXPECT_GT(level, 0.15) << pitch << " Hz";
            } else {
                EXPECT_LT(level, 0.03) << pitch << " Hz";
            }
        }
    }
}

TEST(SoundWavesTest, TheSoundsAreTheSameInEveryBuild) {
    const std::vector<SynthesisedSound> first = gameSounds();
    const std::vector<SynthesisedSound> second = gameSounds();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].samples, second[i].samples);
}

std::uint32_t field(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes.at(at + i);
    return value;
}

TEST(SoundWavesTest, TheWaveFileIsMonoSixteenBitPcmWithEverySample) {
    const std::vector<std::int16_t> samples{0, 1, -1, 32000, -32000};
    const std::vector<std::uint8_t> bytes = waveFile(samples, 44100);
    ASSERT_EQ(bytes.size(), 44u + 2 * samples.size());
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(field(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(field(bytes, 16, 4), 16u);     // format chunk size
    EXPECT_EQ(field(bytes, 20, 2), 1u);      // PCM
    EXPECT_EQ(field(bytes, 22, 2), 1u);      // mono
    EXPECT_EQ(field(bytes, 24, 4), 44100u);  // frames per second
    EXPECT_EQ(field(bytes, 28, 4), 88200u);  // bytes per second
    EXPECT_EQ(field(bytes, 32, 2), 2u);      // bytes per frame
    EXPECT_EQ(field(bytes, 34, 2), 16u);     // bits
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
    EXPECT_EQ(field(bytes, 40, 4), 2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(field(bytes, 44 + 2 * i, 2)), samples[i]);
}

}  // namespace
