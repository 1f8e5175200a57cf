/*
 * Mixes the playing clips into 16-bit stereo. start() claims a free slot, mix() adds the busy
 * slots into sum_ through addVoice() and then converts the sums, and a slot becomes free once its
 * position has passed the clip's end. mutex_ covers voices_ and sum_; addVoice() takes no lock
 * itself and relies on mix() holding it.
 */
#include "sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMonoLevel = 0.5f;
constexpr float kStereoLevel = 0.70710678f;

}  // namespace

bool SoundMixer::start(const SoundClip& clip, float gain) {
    if (clip.frames() == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto free = std::find_if(voices_.begin(), voices_.end(),
                                   [](const Voice& voice) { return voice.clip == nullptr; });
    if (free == voices_.end()) return false;
    const float level = gain * (clip.channels == 1 ? kMonoLevel : kStereoLevel);
    *free = Voice{&clip, 0.0, static_cast<double>(clip.rate) / kOutputRate, level, level};
    return true;
}

std::size_t SoundMixer::playing() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [](const Voice& voice) { return voice.clip != nullptr; }));
}

void SoundMixer::addVoice(Voice& voice, std::size_t frames) {
    const SoundClip& clip = *voice.clip;
    const std::size_t clipFrames = clip.frames();
    const bool stereo = clip.channels == 2;
    for (std::size_t out = 0; out < frames; ++out) {
        const auto first = static_cast<std::size_t>(voice.position);
        if (first >= clipFrames) {
            voice.clip = nullptr;
            return;
        }
        // The last frame has no successor, so it is blended with itself instead of reading past
        // the samples.
        const std::size_t second = std::min(first + 1, clipFrames - 1);
        // At position 2.5 the share is 0.5, which gives the mean of frames 2 and 3.
        const auto share = static_cast<float>(voice.position - static_cast<double>(first));
        const auto at = [&](std::size_t frame, std::size_t channel) {
            return clip.samples[frame * clip.channels + channel];
        };
        const auto sample = [&](std::size_t channel) {
            return at(first, channel) + (at(second, channel) - at(first, channel)) * share;
        };
        sum_[2 * out] += sample(0) * voice.leftGain;
        sum_[2 * out + 1] += sample(stereo ? 1 : 0) * voice.rightGain;
        voice.position += voice.step;
    }
    // A clip that ends exactly with this block is freed now, so playing() does not count it until
    // the next mix().
    if (static_cast<std::size_t>(voice.position) >= clipFrames) voice.clip = nullptr;
}

void SoundMixer::mix(std::int16_t* stereo, std::size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    sum_.assign(2 * frames, 0.0f);
    for (Voice& voice : voices_) {
        if (voice.clip != nullptr) addVoice(voice, frames);
    }
    for (std::size_t i = 0; i < sum_.size(); ++i) {
        // Clamped before scaling, since a sum of 1.5 would give 49151, too large for 16 bits.
        const float clipped = std::clamp(sum_[i], -1.0f, 1.0f);
        stereo[i] = static_cast<std::int16_t>(std::lrint(clipped * 32767.0f));
    }
}
