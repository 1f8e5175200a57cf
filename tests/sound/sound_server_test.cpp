// The private sound server: what a client plays on it is recorded from its
// null sink, in real time, and two servers side by side hear only their own.
#include <cmath>
#include <fstream>
#include <numbers>

#include <gtest/gtest.h>

#include "sound/sound_server.h"
#include "sound/tone_finder.h"

namespace {

using namespace std::chrono_literals;

// 441 frames, or 10 ms: exactly ten cycles of the 1000 Hz tone, so a window inside the tone
// measures its full level.
constexpr std::size_t kWindow = sound::kRecordingRate / 100;

// The amplitude of 16000 is about 0.49 of full scale, well above the 0.2 threshold used below. The
// stream closes on return, so the player finds the whole file.
std::filesystem::path writeTone(const std::filesystem::path& file, double frequency,
                                double seconds) {
    std::ofstream out(file, std::ios::binary);
    const auto count = static_cast<std::size_t>(seconds * sound::kRecordingRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sound::kRecordingRate;
        const auto sample =
            static_cast<std::int16_t>(16000 * std::sin(2.0 * std::numbers::pi * frequency * t));
        out.write(reinterpret_cast<const char*>(&sample), sizeof sample);
    }
    return file;
}

TEST(SoundServerTest, APlayedToneIsRecordedOnItsOwnServerOnly) {
    sound::SoundServer playing;
    sound::SoundServer other;
    ASSERT_TRUE(playing.ready()) << playing.problem();
    ASSERT_TRUE(other.ready()) << other.problem();
    sound::SinkRecording heard(playing, playing.directory() / "rec.raw");
    sound::SinkRecording notHeard(other, other.directory() / "rec.raw");
    ASSERT_TRUE(heard.started()) << heard.problem();
    ASSERT_TRUE(notHeard.started()) << notHeard.problem();
    // Both recordings must be delivering frames before the tone starts, or its beginning could be
    // missed and silence on the other server would prove nothing.
    ASSERT_TRUE(heard.waitForFrames(kWindow, 10s)) << playing.log();
    ASSERT_TRUE(notHeard.waitForFrames(kWindow, 10s)) << other.log();

    process::ChildOptions pacat;
    pacat.argv = {"pacat",          "--raw",
                  "--format=s16le", "--channels=1",
                  "--rate=44100",   writeTone(playing.directory() / "tone.raw", 1000.0, 0.3)};
    pacat.environment = playing.clientEnvironment();
    process::ChildProcess player(pacat);
    const std::optional<process::ExitStatus> played = player.waitForExit(10s);
    ASSERT_TRUE(played && played->exited && played->code == 0) << player.standardError();
    // Played in real time: the recording goes on for the tone's length at least.
    std::this_thread::sleep_for(200ms);
    heard.stop();
    notHeard.stop();

    // The 0.3 s tone fills about 30 windows. An onset needs 5 loud ones (50 ms), and 5 quiet ones
    // in between would allow a second onset, so a long dropout can fail the test as well.
    const std::vector<std::size_t> onsets = sound::toneOnsets(
        sound::toneLevels(heard.samples(), 1000.0, sound::kRecordingRate, kWindow), 0.2, 5, 5);
    EXPECT_EQ(onsets.size(), 1u);
    // 0.001 of full scale is about 32.8, so sample values up to 32 still pass as silence.
    EXPECT_LT(sound::peakLevel(notHeard.samples()), 0.001);
}

}  // namespace
