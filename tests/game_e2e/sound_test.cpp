// The game's sounds as a player hears them, recorded from a private sound
// server's null sink: the calibration shots, a miss and a hit (the hit heard
// within a frame of its "HIT" line), silence when muted, and a damaged or
// missing sound file named once while the game goes on; a legal file laid
// out otherwise than the game's own is played. Without a sound
// server the game says nothing, unless sound was asked for.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "asset_copy.h"
#include "game_test.h"
#include "game_texts.h"
#include "heard_sounds.h"
#include "player.h"
#include "sound/tone_finder.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr std::size_t kCalibrationShots = 5;

using SoundTest = GameTest;

// A point of the window well away from the target at `target`.
ScreenPoint farFrom(const ScreenPoint& target) {
    return ScreenPoint{target.x < 640 ? target.x + 400 : target.x - 400,
                       target.y < 360 ? 560.0 : 160.0};
}

GameRunOptions playingOn(const GameListener& listener, std::vector<std::string> arguments = {}) {
    GameRunOptions options;
    options.environment = listener.server.clientEnvironment();
    options.arguments = std::move(arguments);
    return options;
}

// Lets the last sound play out, then ends the recording.
std::vector<std::int16_t> recordingAfterPause(GameListener& listener) {
    std::this_thread::sleep_for(600ms);
    listener.recording.stop();
    return listener.recording.samples();
}

TEST_F(SoundTest, CalibrationShotsAMissAndAHitAreHeardTheHitWithinAFrameOfItsLine) {
    GameListener listener;
    ASSERT_TRUE(listener.ready()) << listener.problem();
    GameRun& run = startGame(playingOn(listener));  // sound is on by default
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    const std::size_t matchStart = listener.recording.frameAt(run.lastShotTime());

    const std::optional<ScreenPoint> target = targetCentre(*run.screenshot());
    ASSERT_TRUE(target);
    ASSERT_TRUE(pressAndReleaseFire(run, anglesFor(kCentreReading, farFrom(*target))));
    std::this_thread::sleep_for(500ms);
    const std::size_t missEnd = listener.recording.framesSoFar();
    ASSERT_TRUE(pressFire(run, anglesFor(kCentreReading, *target)));
    ASSERT_TRUE(run.waitForLines("HIT", 1, 5s)) << run.output();
    const auto hitLine = std::chrono::steady_clock::now();
    ASSERT_TRUE(releaseFire(run, anglesFor(kCentreReading, *target)));
    const std::vector<std::int16_t> samples = recordingAfterPause(listener);
    EXPECT_EQ(run.output(), "HIT\n");
    EXPECT_EQ(run.errorOutput(), "");

    const HeardSounds heard = findGameSounds(samples);
    EXPECT_EQ(countBetween(heard.anySound, 0, matchStart), kCalibrationShots);
    // The miss: a shot, and no hit.
    EXPECT_EQ(countBetween(heard.anySound, matchStart, missEnd), 1u);
    EXPECT_EQ(countBetween(heard.hits, 0, missEnd), 0u);
    ASSERT_EQ(heard.hits.size(), 1u);
    EXPECT_EQ(heard.ticks.size(), 0u);
    EXPECT_EQ(heard.ends.size(), 0u);

    const std::optional<std::chrono::steady_clock::time_point> hitHeard =
        listener.recording.heardAt(heard.hits.front());
    ASSERT_TRUE(hitHeard);
    const double lateBy = std::chrono::duration<double>(*hitHeard - hitLine).count();
    RecordProperty("hit_sound_after_hit_line_ms", std::to_string(lateBy * 1000.0));
    std::printf("the hit sound came %.1f ms after the HIT line\n", lateBy * 1000.0);
    EXPECT_LE(std::abs(lateBy), kFrameSeconds)
        << "the hit sound came " << lateBy * 1000.0 << " ms after the HIT line";
}

TEST_F(SoundTest, MutedOrAtVolumeZeroTheGameIsSilent) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* settings;
    } cases[] = {
        {"--mute", {"--mute"}, ""},
        {"--volume 0", {"--volume", "0"}, ""},
        {"[sound] enabled=false", {}, "[sound]\nenabled=false\n"},
        {"[sound] volume=0", {}, "[sound]\nvolume=0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameListener listener;
        ASSERT_TRUE(listener.ready()) << listener.problem();
        PlayerHome home;
        ASSERT_TRUE(PlayerHome::write(home.settingsFile(), c.settings));
        GameRunOptions options = playingOn(listener, c.arguments);
        options.home = &home;
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(calibrateAndStart(run)) << run.output();
        const std::vector<std::int16_t> samples = recordingAfterPause(listener);
        EXPECT_LT(sound::peakLevel(samples), 0.001);
        EXPECT_EQ(run.output(), "");
        EXPECT_EQ(run.errorOutput(), "");
    }
}

// The volume scales every sound: at 0.25 the calibration shots peak at a
// quarter of their level at full volume.
TEST_F(SoundTest, TheVolumeScalesTheSounds) {
    double peaks[2] = {};
    const char* volumes[] = {"1", "0.25"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(volumes[i]);
        GameListener listener;
        ASSERT_TRUE(listener.ready()) << listener.problem();
        GameRun& run = startGame(playingOn(listener, {"--volume", volumes[i]}));
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(calibrateAndStart(run)) << run.output();
        peaks[i] = sound::peakLevel(recordingAfterPause(listener));
    }
    EXPECT_GT(peaks[0], 0.3);
    EXPECT_NEAR(peaks[1], peaks[0] / 4, peaks[0] / 20);
}

TEST_F(SoundTest, AMissingOrDamagedSoundIsNamedOnceAndTheGamePlaysOnWithoutIt) {
    AssetCopy assets;
    ASSERT_FALSE(assets.dir().empty());
    ASSERT_TRUE(assets.remove("hit.wav"));
    ASSERT_TRUE(assets.cut("shot.wav", 1000));  // a header that promises more
    GameListener listener;
    ASSERT_TRUE(listener.ready()) << listener.problem();
    GameRunOptions options = playingOn(listener);
    options.workingDirectory = assets.dir();
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    ASSERT_TRUE(fireAtTarget(run));
    ASSERT_TRUE(run.waitForLines("HIT", 1, 5s)) << run.output();
    const std::vector<std::int16_t> samples = recordingAfterPause(listener);

    EXPECT_EQ(run.output(), "Cannot load sound shot.wav.\nCannot load sound hit.wav.\nHIT\n");
    EXPECT_EQ(run.errorOutput(), "");
    // Neither the shots nor the hit are heard; nothing else played either.
    EXPECT_LT(sound::peakLevel(samples), 0.001);
}

// A legal WAVE file that is laid out otherwise than the game's own: a chunk
// of odd length, with its pad byte, before the format.
bool putOddChunkBeforeFormat(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    if (bytes.size() < 12) return false;
    const char chunk[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    bytes.insert(bytes.begin() + 12, std::begin(chunk), std::end(chunk));
    const auto riff = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xff);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

TEST_F(SoundTest, AWaveWithAnOddChunkBeforeItsFormatIsPlayed) {
    AssetCopy assets;
    ASSERT_FALSE(assets.dir().empty());
    ASSERT_TRUE(putOddChunkBeforeFormat(assets.dir() / "shot.wav"));
    GameListener listener;
    ASSERT_TRUE(listener.ready()) << listener.problem();
    GameRunOptions options = playingOn(listener);
    options.workingDirectory = assets.dir();
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(calibrateAndStart(run)) << run.output();
    const std::vector<std::int16_t> samples = recordingAfterPause(listener);
    EXPECT_EQ(run.output(), "");
    EXPECT_EQ(findGameSounds(samples).anySound.size(), kCalibrationShots);
}

// Escape or a close while a sound plays ends the game as promptly as ever
// (the bound is game_end_test.cpp's; the figures are game_startup_bench's).
TEST_F(SoundTest, EscapeOrCloseWhileASoundPlaysEndsPromptlyWithStatus0) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close");
        GameListener listener;
        ASSERT_TRUE(listener.ready()) << listener.problem();
        GameRun& run = startGame(playingOn(listener));
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(run.waitForScreen(isFirstCalibrationScreen));
        ASSERT_TRUE(pressFire(run, kCentreReading));  // a shot: its sound plays now
        ASSERT_TRUE(escape ? run.pressEscape() : run.requestWindowClose());
        const std::optional<process::ExitStatus> status = run.waitForExit(5s);
        ASSERT_TRUE(status) << "gallery still runs 5 s after the request";
        EXPECT_TRUE(status->exited && status->code == 0) << status->describe();
        EXPECT_EQ(run.output(), "");
        EXPECT_EQ(run.errorOutput(), "");
        EXPECT_EQ(findGameSounds(recordingAfterPause(listener)).anySound.size(), 1u);
    }
}

TEST_F(SoundTest, WithoutASoundServerOnlyAnExplicitSoundOptionSaysSo) {
    const struct {
        std::vector<std::string> arguments;
        std::size_t errorLines;
    } cases[] = {{{}, 0}, {{"--sound"}, 1}, {{"--volume", "0.5"}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "no options" : c.arguments.front());
        GameRunOptions options;
        options.arguments = c.arguments;
        GameRun& run = startGame(options);
        ASSERT_TRUE(run.started()) << run.problem();
        ASSERT_TRUE(calibrateAndStart(run)) << run.output();
        ASSERT_TRUE(run.pressEscape());
        const std::optional<process::ExitStatus> status = run.waitForExit(5s);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->shellStatus(), 0);
        EXPECT_EQ(run.output(), "");
        const std::string errors = run.errorOutput();
        EXPECT_EQ(static_cast<std::size_t>(std::count(errors.begin(), errors.end(), '\n')),
                  c.errorLines)
            << errors;
        if (c.errorLines != 0) {
            EXPECT_EQ(errors.rfind("gallery: ", 0), 0u) << errors;
        }
    }
}

}  // namespace
