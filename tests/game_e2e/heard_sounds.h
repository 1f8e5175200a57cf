#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/sound_server.h"

// The game's sounds as a recording of the sink holds them: where each
// starts, in frames of the recording, told apart by the pitches the sounds
// are made on (assets/generator/sound_waves.h).
struct HeardSounds {
    std::vector<std::size_t> anySound;  // every sound that starts after a pause
    std::vector<std::size_t> hits;
    std::vector<std::size_t> ticks;
    std::vector<std::size_t> ends;
};

HeardSounds findGameSounds(const std::vector<std::int16_t>& samples);

// Onsets within frames [from, to).
std::size_t countBetween(const std::vector<std::size_t>& onsets, std::size_t from, std::size_t to);

inline double framesToSeconds(std::size_t frames) {
    return static_cast<double>(frames) / sound::kRecordingRate;
}

// A sound server and a recording of it, running before the game starts.
struct GameListener {
    GameListener();
    bool ready() const;
    std::string problem() const;

    sound::SoundServer server;
    sound::SinkRecording recording;
};
