// The tone finder on made-up signals: a tone's level, where tones start, and
// that a neighbouring pitch or a pause does not count.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "sound/tone_finder.h"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kWindow = 441;  // 10 ms

// `seconds` of `frequency` at `level` of full scale (0: silence) after `out`.
void append(std::vector<std::int16_t>& samples, double frequency, double level, double seconds) {
    const auto count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        samples.push_back(static_cast<std::int16_t>(
            std::lround(level * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * t))));
    }
}

TEST(ToneFinderTest, ASineIsMeasuredAtItsLevelAndNotAtAnotherPitch) {
    struct Case {
        double frequency, level;
    };
    for (const Case& c : {Case{1000.0, 0.5}, Case{1760.0, 0.8}, Case{523.25, 0.2}}) {
        SCOPED_TRACE(c.frequency);
        std::vector<std::int16_t> samples;
        append(samples, c.frequency, c.level, 0.1);
        for (double level : sound::toneLevels(samples, c.frequency, kRate, kWindow))
            EXPECT_NEAR(level, c.level, 0.05 * c.level + 0.01);
        for (double level : sound::toneLevels(samples, c.frequency * 1.5, kRate, kWindow))
            EXPECT_LT(level, 0.15 * c.level);
    }
    EXPECT_NEAR(sound::peakLevel({0, 16384, -32768}), 1.0, 1e-9);
}

TEST(ToneFinderTest, OnsetsAreTheFirstWindowOfEachLongEnoughRun) {
    std::vector<std::int16_t> samples;
    append(samples, 0.0, 0.0, 0.1);     // silence: windows 0..9
    append(samples, 1000.0, 0.5, 0.1);  // a tone: windows 10..19
    append(samples, 0.0, 0.0, 0.1);
    append(samples, 1000.0, 0.5, 0.01);  // a blip of one window (30): too short
    append(samples, 0.0, 0.0, 0.09);
    append(samples, 1000.0, 0.5, 0.05);  // windows 40..44
    const std::vector<double> levels = sound::toneLevels(samples, 1000.0, kRate, kWindow);
    EXPECT_EQ(sound::toneOnsets(levels, 0.2, 3, 5), (std::vector<std::size_t>{10, 40}));
    // With a gap that bridges the pauses, the tone never stops.
    EXPECT_EQ(sound::toneOnsets(levels, 0.2, 3, 30), (std::vector<std::size_t>{10}));
}

}  // namespace
