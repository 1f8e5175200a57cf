#include "sound_waves.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The last stretch of every sound fades to zero, so that it stops without a click.
constexpr double kFadeOutSeconds = 0.005;

using Wave = std::function<double(double seconds)>;

// Samples `wave` over `seconds`, fades it out, and scales it to `peak`.
SynthesisedSound render(std::string fileName, double seconds, double peak, const Wave& wave) {
    const auto count = static_cast<std::size_t>(std::lround(seconds * kSoundSampleRate));
    std::vector<double> values(count);
    double loudest = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSoundSampleRate;
        const double toEnd = static_cast<double>(count - 1 - i) / kSoundSampleRate;
        const double fade = std::min(1.0, toEnd / kFadeOutSeconds);
        values[i] = wave(t) * fade;
        loudest = std::max(loudest, std::abs(values[i]));
    }
    SynthesisedSound sound{std::move(fileName), seconds, peak, {}};
    sound.samples.reserve(count);
    const double scale = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;
    for (double value : values)
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(value * scale)));
    return sound;
}

// Rises from zero over `attack`, then decays with time constant `decay`.
double envelope(double t, double attack, double decay) {
    return std::min(1.0, t / attack) * std::exp(-t / decay);
}

// A noise burst through a one-pole low-pass, over a low thump: the shot.
Wave shotWave() {
    auto state = std::make_shared<std::uint32_t>(0x2545F491u);
    auto filtered = std::make_shared<double>(0.0);
    return [state, filtered](double t) {
        // xorshift32: the same noise in every build.
        std::uint32_t x = *state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        *state = x;
        const double white = static_cast<double>(x) / 2147483648.0 - 1.0;
        *filtered += 0.25 * (white - *filtered);
        const double thump = std::sin(kTwoPi * 150.0 * t);
        return envelope(t, 0.001, 0.015) * (*filtered * 2.0 + 0.5 * thump);
    };
}

}  // namespace

std::vector<SynthesisedSound> gameSounds() {
    std::vector<SynthesisedSound> sounds;
    sounds.push_back(render("shot.wav", 0.08, 0.7, shotWave()));
    sounds.push_back(render("hit.wav", 0.3, 0.8, [](double t) {
        return envelope(t, 0.002, 0.08) *
               (std::sin(kTwoPi * kHitPitch * t) + 0.4 * std::sin(kTwoPi * kHitPitch * 1.5 * t));
    }));
    sounds.push_back(render("tick.wav", 0.06, 0.6, [](double t) {
        return envelope(t, 0.002, 0.02) * std::sin(kTwoPi * kTickPitch * t);
    }));
    sounds.push_back(render("end.wav", 0.8, 0.8, [](double t) {
        // The lower note, then the fifth above it joins.
        const double second = t < 0.15 ? 0.0 : envelope(t - 0.15, 0.01, 0.35);
        return envelope(t, 0.01, 0.35) * std::sin(kTwoPi * kEndPitch * t) +
               0.7 * second * std::sin(kTwoPi * kEndPitch * 1.5 * t);
    }));
    return sounds;
}

std::vector<SynthesisedSound> arcadeSounds() {
    std::vector<SynthesisedSound> sounds;
    sounds.push_back(render("menu.wav", 0.3, 0.7, [](double t) {
        const double pitch = t < 0.1 ? kMenuPitch : kMenuPitch * 1.5;
        return envelope(t < 0.1 ? t : t - 0.1, 0.004, 0.06) * std::sin(kTwoPi * pitch * t);
    }));
    sounds.push_back(render("ring.wav", 0.25, 0.7, [](double t) {
        return envelope(t, 0.001, 0.05) * std::sin(kTwoPi * kRingPitch * t);
    }));
    sounds.push_back(render("false.wav", 0.4, 0.7, [](double t) {
        // A square-ish buzz: the fundamental with its odd harmonics.
        const double phase = kTwoPi * kFalseStartPitch * t;
        return envelope(t, 0.005, 0.2) *
               (std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
    }));
    return sounds;
}

std::vector<std::uint8_t> waveFile(const std::vector<std::int16_t>& samples, int sampleRate) {
    std::vector<std::uint8_t> bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto tag = [&bytes](const char* text) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(text[i]));
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    bytes.reserve(44 + dataSize);
    tag("RIFF");
    put(36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);                                          // size of the format chunk
    put(1, 2);                                           // PCM
    put(1, 2);                                           // mono
    put(static_cast<std::uint32_t>(sampleRate), 4);      // frames per second
    put(static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
    put(2, 2);                                           // bytes per frame
    put(16, 2);                                          // bits per sample
    tag("data");
    put(dataSize, 4);
    for (std::int16_t sample : samples) put(static_cast<std::uint16_t>(sample), 2);
    return bytes;
}
