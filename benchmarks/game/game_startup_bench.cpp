// Start-up and shutdown of `gallery`, as a player waits for them:
//  - from starting the program to its first frame on the screen, beside a
//    bare Allegro program that opens the same display and draws one frame;
//  - from Escape to the end of the process after a while of calibrating,
//    when every frame takes at least 200 ms and timer ticks pile up;
//  - from Escape, pressed just after a calibration shot, to the end of the
//    process, with the shot's sound playing on a private sound server and
//    without any sound server.
// Prints figures; asserts nothing about them.
//
// Usage: game_startup_bench [--runs N] [--calibrate-seconds S]
//   defaults 5 runs of each start-up and 30 s of calibrating.
#include <cstdio>
#include <string>
#include <thread>

#include "bench_figures.h"
#include "game_run.h"
#include "heard_sounds.h"
#include "player.h"
#include "support/image_queries.h"

namespace {

// Seconds from starting `program` (empty: the game) to the first screenshot
// that `firstFrame` accepts; nothing when it did not come.
std::optional<double> timeToFirstFrame(const std::filesystem::path& program,
                                       bool (*firstFrame)(const screen::RgbImage&)) {
    GameRunOptions options;
    options.program = program;
    GameRun run(options);
    if (!run.started()) {
        std::printf("  cannot start: %s\n", run.problem().c_str());
        return std::nullopt;
    }
    if (!run.waitForScreen(firstFrame, 20s, 1ms)) return std::nullopt;
    return secondsBetween(run.startedAt(), std::chrono::steady_clock::now());
}

bool isBareFrame(const screen::RgbImage& shot) { return screen::isMostlyWhite(shot, 0.99); }

std::optional<double> escapeToExit(int calibrateSeconds) {
    GameRun run;
    if (!run.started() || !run.waitForScreen(isFirstCalibrationScreen)) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::seconds(calibrateSeconds));
    const auto pressed = std::chrono::steady_clock::now();
    if (!run.pressEscape()) return std::nullopt;
    if (!run.waitForExit(120s)) return std::nullopt;
    return secondsBetween(pressed, std::chrono::steady_clock::now());
}

// Escape just after a calibration shot, its sound playing when `listener`
// is given, to the end of the process.
std::optional<double> escapeAfterAShot(const GameListener* listener) {
    GameRunOptions options;
    if (listener != nullptr) options.environment = listener->server.clientEnvironment();
    GameRun run(options);
    if (!run.started() || !run.waitForScreen(isFirstCalibrationScreen)) return std::nullopt;
    if (!pressFire(run, kCentreReading)) return std::nullopt;
    const auto pressed = std::chrono::steady_clock::now();
    if (!run.pressEscape()) return std::nullopt;
    if (!run.waitForExit(120s)) return std::nullopt;
    return secondsBetween(pressed, std::chrono::steady_clock::now());
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t runs = std::stoul(optionValue(argc, argv, "--runs").value_or("5"));
    const int calibrateSeconds =
        std::stoi(optionValue(argc, argv, "--calibrate-seconds").value_or("30"));

    std::vector<double> game, bare;
    for (std::size_t run = 0; run < runs; ++run) {
        if (const auto seconds = timeToFirstFrame({}, isFirstCalibrationScreen))
            game.push_back(*seconds);
        if (const auto seconds = timeToFirstFrame(GAME_BENCH_BARE_DISPLAY, isBareFrame))
            bare.push_back(*seconds);
    }
    if (game.empty() || bare.empty()) {
        std::printf("start to first frame: not measured (no first frame seen)\n");
        return 1;
    }
    const Spread gameSpread = spreadOf(game);
    const Spread bareSpread = spreadOf(bare);
    std::printf("start to first frame, gallery:              %s\n",
                millisecondsText(gameSpread, game.size()).c_str());
    std::printf("start to first frame, bare Allegro display: %s\n",
                millisecondsText(bareSpread, bare.size()).c_str());
    std::printf(
        "  gallery's own share: %.1f ms (finding the board, add-ons, fonts, sprites, the first\n"
        "  calibration frame's 200 ms sleep)\n",
        (gameSpread.median - bareSpread.median) * 1e3);

    const std::optional<double> escape = escapeToExit(calibrateSeconds);
    if (!escape) {
        std::printf("Escape to exit: not measured\n");
        return 1;
    }
    std::printf("Escape to exit after %d s of calibrating: %.1f ms\n", calibrateSeconds,
                *escape * 1e3);
    std::printf(
        "  goal: about one frame after the key (a calibration frame lasts at least 200 ms),\n"
        "  not the minutes that the queued timer ticks would take one frame each\n");

    GameListener listener;
    if (!listener.ready()) {
        std::printf("Escape after a shot: not measured (%s)\n", listener.problem().c_str());
        return 1;
    }
    std::vector<double> withSound, withoutSound;
    for (std::size_t run = 0; run < runs; ++run) {
        if (const auto seconds = escapeAfterAShot(&listener)) withSound.push_back(*seconds);
        if (const auto seconds = escapeAfterAShot(nullptr)) withoutSound.push_back(*seconds);
    }
    if (withSound.empty() || withoutSound.empty()) {
        std::printf("Escape after a shot: not measured\n");
        return 1;
    }
    std::printf("Escape to exit just after a shot, its sound playing: %s\n",
                millisecondsText(spreadOf(withSound), withSound.size()).c_str());
    std::printf("Escape to exit just after a shot, no sound server:   %s\n",
                millisecondsText(spreadOf(withoutSound), withoutSound.size()).c_str());
    std::printf("  goal: the same; stopping the sound adds no wait of its own\n");
    return 0;
}
