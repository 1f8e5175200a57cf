#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's sounds, synthesised in plain arithmetic (no randomness but a
// fixed-seed generator), so that every build writes the same samples.
// Mono, 16-bit, kSoundSampleRate. Each begins and ends at silence (no click)
// and peaks at its `peak` of full scale, never at full scale itself.

inline constexpr int kSoundSampleRate = 44100;

// The main pitch of each sound that carries one; tests find the sounds by
// them in a recording, so they are kept apart (the shot is a noise burst).
inline constexpr double kHitPitch = 1760.0;
inline constexpr double kTickPitch = 1000.0;
inline constexpr double kEndPitch = 523.25;
inline constexpr double kMenuPitch = 659.25;
inline constexpr double kRingPitch = 2637.0;
inline constexpr double kFalseStartPitch = 196.0;

struct SynthesisedSound {
    std::string fileName;  // as the game loads it
    double seconds = 0.0;  // length
    double peak = 0.0;     // of full scale
    std::vector<std::int16_t> samples;
};

// shot.wav (a short noise burst), hit.wav (a bell on kHitPitch), tick.wav
// (a short beep on kTickPitch), end.wav (a two-note chime on kEndPitch).
std::vector<SynthesisedSound> gameSounds();

// The arcade's own: menu.wav (a rising pair of notes on kMenuPitch, a mode
// chosen), ring.wav (a high ping on kRingPitch, precision's centre ring),
// false.wav (a low buzz on kFalseStartPitch, a quick draw's false start).
std::vector<SynthesisedSound> arcadeSounds();

// The bytes of a RIFF WAVE file holding `samples`: PCM, 16-bit, mono.
std::vector<std::uint8_t> waveFile(const std::vector<std::int16_t>& samples, int sampleRate);
