// The game's mixer: the levels Allegro gave the sounds, a clip brought to
// the output's rate, sums clipped, and a slot held only while its clip plays.
#include "sound_mixer.h"

#include <gtest/gtest.h>

namespace {

// Samples are interleaved by channel: with two channels, {0.5f, -0.25f} is a single frame, left
// then right, while with one channel the same list would be two frames.
SoundClip clipOf(unsigned channels, unsigned rate, std::vector<float> samples) {
    return SoundClip{channels, rate, std::move(samples)};
}

// The buffer starts at 1234 instead of 0, so a mix that adds to the buffer or skips silent frames
// shows up in the comparison. Each frame takes two values, left and right.
std::vector<std::int16_t> mixed(SoundMixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> stereo(2 * frames, 1234);
    mixer.mix(stereo.data(), frames);
    return stereo;
}

// Full scale is about 32767, so a mono 0.5 halved for each side gives 8192. The half-rate clip is
// read at positions 0, 0.5, 1 and 1.5, giving 0, 0.4, 0.8 and again 0.8, since nothing follows the
// last sample to interpolate towards; halved, that is 0, 6553, 13107, 13107.
TEST(SoundMixerTest, MixesEachClipAtItsLevelAndRate) {
    const SoundClip mono = clipOf(1, SoundMixer::kOutputRate, {0.5f, -0.5f});
    const SoundClip stereo = clipOf(2, SoundMixer::kOutputRate, {0.5f, -0.25f});
    const SoundClip half = clipOf(1, SoundMixer::kOutputRate / 2, {0.0f, 0.8f});
    const SoundClip loud = clipOf(1, SoundMixer::kOutputRate, {1.0f});
    const struct {
        const char* name;
        std::vector<const SoundClip*> clips;
        float gain;
        std::vector<std::int16_t> expected;  // four stereo frames
    } cases[] = {
        {"mono: half on each side", {&mono}, 1.0f, {8192, 8192, -8192, -8192, 0, 0, 0, 0}},
        {"gain", {&mono}, 0.5f, {4096, 4096, -4096, -4096, 0, 0, 0, 0}},
        {"stereo: 1/sqrt(2) on each side", {&stereo}, 1.0f, {11585, -5793, 0, 0, 0, 0, 0, 0}},
        {"half the rate: twice the frames, interpolated",
         {&half},
         1.0f,
         {0, 0, 6553, 6553, 13107, 13107, 13107, 13107}},
        {"two at once add up", {&mono, &mono}, 1.0f, {16384, 16384, -16384, -16384, 0, 0, 0, 0}},
        {"clipped at full scale", {&loud, &loud, &loud}, 1.0f, {32767, 32767, 0, 0, 0, 0, 0, 0}},
        {"nothing: silence", {}, 1.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundMixer mixer;
        for (const SoundClip* clip : c.clips) ASSERT_TRUE(mixer.start(*clip, c.gain));
        const std::vector<std::int16_t> out = mixed(mixer, 4);
        ASSERT_EQ(out.size(), c.expected.size());
        // The tolerance of 1 leaves the mixer free to round or truncate when it converts to 16
        // bits.
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1) << i;
        EXPECT_EQ(mixer.playing(), 0u) << "every clip played out";
    }
}

// The clip is 100 frames long at the output's own rate, so after 99 frames one is left and its
// slots must still count as playing. The 100th frame frees them all, without a further call to
// mix.
TEST(SoundMixerTest, ASlotIsHeldUntilItsClipHasPlayedOut) {
    const SoundClip clip = clipOf(1, SoundMixer::kOutputRate, std::vector<float>(100, 0.1f));
    SoundMixer mixer;
    for (std::size_t i = 0; i < SoundMixer::kSlots; ++i) EXPECT_TRUE(mixer.start(clip, 1.0f));
    EXPECT_FALSE(mixer.start(clip, 1.0f)) << "one beyond the slots is dropped";
    mixed(mixer, 99);
    EXPECT_EQ(mixer.playing(), SoundMixer::kSlots);
    mixed(mixer, 1);
    EXPECT_EQ(mixer.playing(), 0u);
    EXPECT_TRUE(mixer.start(clip, 1.0f));
    EXPECT_FALSE(mixer.start(SoundClip{}, 1.0f)) << "an empty clip plays nothing";
}

}  // namespace
