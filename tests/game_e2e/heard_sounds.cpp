/*
 * Finds where the game's sounds start in a recording, and sets up the server and recording to
 * listen with. The samples are cut into 5 ms windows, each window gets a level (its peak, or the
 * strength of one pitch), and the onsets found in those levels are turned back into frames.
 */
#include "heard_sounds.h"

#include <algorithm>

#include "sound/tone_finder.h"
#include "sound_waves.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kWindow = sound::kRecordingRate / 200;  // 5 ms
constexpr std::size_t kGap = 10;                              // 50 ms of quiet ends a sound
constexpr double kToneThreshold = 0.1;

// Onsets arrive as window numbers: window 40 starts 40 x 5 ms, or 200 ms, into the recording.
std::vector<std::size_t> toFrames(std::vector<std::size_t> windows) {
    for (std::size_t& window : windows) window *= kWindow;
    return windows;
}

std::vector<std::size_t> toneOnsets(const std::vector<std::int16_t>& samples, double pitch,
                                    std::size_t minWindows) {
    return toFrames(
        sound::toneOnsets(sound::toneLevels(samples, pitch, sound::kRecordingRate, kWindow),
                          kToneThreshold, minWindows, kGap));
}

}  // namespace

HeardSounds findGameSounds(const std::vector<std::int16_t>& samples) {
    HeardSounds heard;
    std::vector<double> peaks;
    // A last piece shorter than a window is left out.
    for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
        peaks.push_back(sound::peakLevel(std::vector<std::int16_t>(
            samples.begin() + static_cast<std::ptrdiff_t>(start),
            samples.begin() + static_cast<std::ptrdiff_t>(start + kWindow))));
    }
    heard.anySound = toFrames(sound::toneOnsets(peaks, 0.05, 2, kGap));
    heard.hits = toneOnsets(samples, kHitPitch, 4);    // of its 300 ms
    heard.ticks = toneOnsets(samples, kTickPitch, 3);  // of its 60 ms
    heard.ends = toneOnsets(samples, kEndPitch, 10);   // of its 800 ms
    return heard;
}

// The end is exclusive, so an onset on the border of two adjoining ranges is counted once.
std::size_t countBetween(const std::vector<std::size_t>& onsets, std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(std::count_if(
        onsets.begin(), onsets.end(), [&](std::size_t at) { return at >= from && at < to; }));
}

// A time-out is not reported here; ready() checks the frame count again.
GameListener::GameListener() : recording(server, server.directory() / "sink.raw") {
    // The monitor delivers only once the sink runs: wait for the first 50 ms.
    if (server.ready() && recording.started())
        recording.waitForFrames(sound::kRecordingRate / 20, 10s);
}

bool GameListener::ready() const {
    return server.ready() && recording.started() &&
           recording.framesSoFar() >= sound::kRecordingRate / 20;
}

// Meant for when ready() is false: with server and recording both up, it blames the missing frames
// without counting them.
std::string GameListener::problem() const {
    if (!server.ready()) return server.problem();
    if (!recording.started()) return recording.problem();
    return "no recording from the sink: " + server.log();
}
