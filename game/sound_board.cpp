#include "sound_board.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_memfile.h>

#include "wave_check.h"

namespace {

constexpr std::array<const char*, 4> kSoundFiles{"shot.wav", "hit.wav", "tick.wav", "end.wav"};

// A hit is to be heard within the frame (1/60 s) that scores it. Allegro's
// mixer hands PulseAudio 256 frames at a time (5.8 ms at 44.1 kHz), and the
// server is asked to keep 5 ms queued: about 11 ms from al_play_sample to
// the sink. Allegro's defaults (1024 frames, some 50 ms queued) are three
// frames late. A player's own allegro5.cfg or PULSE_LATENCY_MSEC wins.
constexpr const char* kMixerFrames = "256";
constexpr const char* kServerMilliseconds = "5";

// Only PulseAudio (and PipeWire's stand-in for it) is used: Allegro's other
// outputs here (OpenAL over ALSA, OSS) print their own complaints to stderr
// on a machine without a sound card, and the game is to stay quiet there.
void chooseOutput() {
    ALLEGRO_CONFIG* config = al_get_system_config();
    if (al_get_config_value(config, "audio", "driver") == nullptr)
        al_set_config_value(config, "audio", "driver", "pulseaudio");
    if (al_get_config_value(config, "pulseaudio", "buffer_size") == nullptr)
        al_set_config_value(config, "pulseaudio", "buffer_size", kMixerFrames);
    setenv("PULSE_LATENCY_MSEC", kServerMilliseconds, 0);
}

std::vector<unsigned char> readWholeFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

SampleOwner loadSound(const char* path) {
    std::vector<unsigned char> bytes = readWholeFile(path);
    if (!isWholeWave(bytes)) return {};
    ALLEGRO_FILE* memory = al_open_memfile(bytes.data(), static_cast<int64_t>(bytes.size()), "r");
    if (memory == nullptr) return {};
    SampleOwner sample(al_load_sample_f(memory, ".wav"));
    al_fclose(memory);
    return sample;
}

}  // namespace

SoundBoard::~SoundBoard() {
    for (SampleOwner& sample : samples_) sample.reset();
    if (audioInstalled_) al_uninstall_audio();
}

void SoundBoard::open(const GameOptions& options) {
    if (!options.sound || options.soundVolume <= 0.0) return;
    chooseOutput();
    audioInstalled_ = al_install_audio();
    if (!audioInstalled_ || !al_init_acodec_addon() || !al_reserve_samples(kSlots)) {
        if (options.soundAsked) {
            std::fputs("gallery: no sound: no audio output could be started\n", stderr);
        }
        return;
    }
    gain_ = static_cast<float>(options.soundVolume);
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        samples_[i] = loadSound(kSoundFiles[i]);
        if (!samples_[i]) std::printf("Cannot load sound %s.\n", kSoundFiles[i]);
    }
}

bool SoundBoard::play(GameSound sound) const {
    ALLEGRO_SAMPLE* sample = samples_[static_cast<std::size_t>(sound)].get();
    if (sample == nullptr) return false;
    // False when every slot is busy: that sound is dropped.
    return al_play_sample(sample, gain_, 0.0f, 1.0f, ALLEGRO_PLAYMODE_ONCE, nullptr);
}

void SoundBoard::countDown(double matchEndTime, double remaining) {
    switch (countdown_.cueAt(matchEndTime, remaining)) {
        case MatchCountdown::Cue::Tick: play(GameSound::Tick); break;
        case MatchCountdown::Cue::End: play(GameSound::MatchEnd); break;
        case MatchCountdown::Cue::None: break;
    }
}
