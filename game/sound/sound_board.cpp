#include "sound_board.h"

#include <cstdio>
#include <vector>

#include "game_files.h"
#include "regular_file.h"

namespace {

constexpr std::array<const char*, 7> kSoundFiles{"shot.wav", "hit.wav",  "tick.wav", "end.wav",
                                                 "menu.wav", "ring.wav", "false.wav"};
// The plain game's; the rest are the arcade's.
constexpr std::size_t kPlainSounds = 4;

// A local server answers in milliseconds; one that has not after this is
// taken for none, so that it cannot hold up the start.
constexpr std::chrono::milliseconds kServerBound{2000};

// More than a minute and a half of CD sound: no sound of the game.
constexpr std::size_t kLargestSoundFile = 16 * 1024 * 1024;

// Nothing for anything but a whole WAVE file in a regular file of a
// sensible size: a FIFO, a device or a huge file is refused at once.
std::optional<SoundClip> loadSound(const char* path) {
    std::vector<unsigned char> bytes;
    if (readRegularFile(path, kLargestSoundFile, bytes).outcome != FileRead::Loaded) return {};
    return decodeWave(bytes);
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
    for (std::size_t i = 0; i < kPlainSounds; ++i) {
        clips_[i] = loadSound(gameFile(kSoundFiles[i]).c_str());
        if (!clips_[i]) std::printf("Cannot load sound %s.\n", kSoundFiles[i]);
    }
}

void SoundBoard::openArcadeSounds() {
    if (!output_) return;
    for (std::size_t i = kPlainSounds; i < clips_.size(); ++i) {
        clips_[i] = loadSound(gameFile(kSoundFiles[i]).c_str());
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
