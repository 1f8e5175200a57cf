#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sound_clip.h"

// The sounds that play at once, mixed into the output's frames: 16-bit
// stereo at kOutputRate, each clip brought to that rate by linear
// interpolation and scaled by its gain. A mono clip goes to both sides at
// half its level, a stereo one at 1/sqrt(2) of it, the levels Allegro's
// mixer gave the game's sounds. Sums beyond full scale are clipped.
//
// start() and mix() may be called from different threads: a short lock
// keeps the slots; neither waits for anything else.
class SoundMixer {
public:
    static constexpr std::size_t kSlots = 8;  // sounds that may play at once
    static constexpr unsigned kOutputRate = 44100;

    // Starts `clip` at `gain`; the clip must outlive its playing. False when
    // every slot is busy: that sound is dropped.
    bool start(const SoundClip& clip, float gain);
    // Sounds that have not played out yet.
    std::size_t playing();
    // The next `frames` frames into `stereo` (left, right, left, ...):
    // silence where nothing plays. A clip that has played out frees its slot.
    void mix(std::int16_t* stereo, std::size_t frames);

private:
    struct Voice {
        const SoundClip* clip = nullptr;  // nullptr: a free slot
        double position = 0.0;            // in the clip's frames
        double step = 1.0;                // clip frames to an output frame
        float leftGain = 0.0f;
        float rightGain = 0.0f;
    };

    void addVoice(Voice& voice, std::size_t frames);

    std::mutex mutex_;
    std::array<Voice, kSlots> voices_{};
    std::vector<float> sum_;  // interleaved stereo; guarded by mutex_
};
