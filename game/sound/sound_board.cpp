#include "sound_board.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::array<const char*, 4> kSoundFiles{"shot.wav", "hit.wav", "tick.wav", "end.wav"};

// A local server answers in milliseconds; one that has not after this is
// taken for none, so that it cannot hold up the start.
constexpr std::chrono::milliseconds kServerBound{2000};

std::vector<unsigned char> readWholeFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

void SoundBoard::open(const SoundChoice& choice) {
    if (!choice.on || choice.volume <= 0.0) return;
    mixer_ = std::make_unique<SoundMixer>();
    output_ = SoundOutput::open(*mixer_, kServerBound);
    if (!output_) {
        if (choice.asked) {
            std::fputs("gallery: no sound: no audio output could be started\n", stderr);
        }
        return;
    }
    gain_ = static_cast<float>(choice.volume);
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        clips_[i] = decodeWave(readWholeFile(kSoundFiles[i]));
        if (!clips_[i]) std::printf("Cannot load sound %s.\n", kSoundFiles[i]);
    }
}

bool SoundBoard::play(GameSound sound) const {
    const std::optional<SoundClip>& clip = clips_[static_cast<std::size_t>(sound)];
    if (!clip || !output_ || output_->lost()) return false;
    // False when every slot is busy: that sound is dropped.
    return mixer_->start(*clip, gain_);
}

void SoundBoard::countDown(double matchEndTime, double remaining) {
    switch (countdown_.cueAt(matchEndTime, remaining)) {
        case MatchCountdown::Cue::Tick: play(GameSound::Tick); break;
        case MatchCountdown::Cue::End: play(GameSound::MatchEnd); break;
        case MatchCountdown::Cue::None: break;
    }
}
