// A match of `gallery` as the clock and the machine see it:
//  - its wall-clock length, from the first frame of the match to the first
//    frame of the results screen (goal: 60.0 s within one 60 Hz frame);
//  - board polls per second during play, counted in the emulated board's
//    request log (goal: the timer's 60 per second within 1);
//  - CPU time per second of play, beside a bare Allegro loop that draws the
//    same picture at the same rate (goal: within 1.2 times the bare loop).
// Prints figures; asserts nothing about them.
//
// Usage: game_match_bench [--quick]
//   --quick: polls and CPU over 5 s of play only, no full-length match.
#include <cstdio>
#include <thread>

#include "bench_figures.h"
#include "game_run.h"
#include "player.h"
#include "results_screen.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::size_t requestsBetween(GameRun& run, std::chrono::steady_clock::time_point from,
                            std::chrono::steady_clock::time_point to) {
    std::size_t count = 0;
    for (const boardemu::Event& event : run.bus().events().snapshot()) {
        if (event.kind == boardemu::EventKind::Request && event.device == run.board() &&
            event.time >= from && event.time < to) {
            ++count;
        }
    }
    return count;
}

// CPU seconds per wall second of `pid` over `window`.
std::optional<double> cpuPerSecond(pid_t pid, Seconds window) {
    const auto startCpu = cpuSecondsOf(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const auto endCpu = cpuSecondsOf(pid);
    if (!startCpu || !endCpu) return std::nullopt;
    return (*endCpu - *startCpu) / secondsBetween(start, std::chrono::steady_clock::now());
}

// The bare play loop's CPU per second over `window`, once it draws.
std::optional<double> bareLoopCpuPerSecond(std::vector<std::string> arguments, Seconds window) {
    GameRunOptions options;
    options.program = GAME_BENCH_BARE_PLAY_LOOP;
    options.arguments = std::move(arguments);
    GameRun bare(options);
    if (!bare.started() || !bare.waitForScreen([](const screen::RgbImage& shot) {
            return findTarget(shot).has_value();
        })) {
        return std::nullopt;
    }
    std::this_thread::sleep_for(2s);
    return cpuPerSecond(bare.gamePid(), window);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = hasFlag(argc, argv, "--quick");
    const Seconds window(quick ? 5.0 : 30.0);

    GameRun run;
    if (!run.started()) {
        std::printf("cannot start gallery: %s\n", run.problem().c_str());
        return 1;
    }
    if (!calibrateAndStart(run)) {
        std::printf("the match did not begin\n");
        return 1;
    }
    const auto matchStart = run.lastShotTime();
    // No shot: the polls are the frames' own, and the picture is the bare loop's.
    aimAt(run, kCentreReading, {640, 640});
    std::this_thread::sleep_for(2s);

    const auto windowStart = std::chrono::steady_clock::now();
    const std::optional<double> gameCpu = cpuPerSecond(run.gamePid(), window);
    const auto windowEnd = std::chrono::steady_clock::now();
    const double polls = static_cast<double>(requestsBetween(run, windowStart, windowEnd)) /
                         secondsBetween(windowStart, windowEnd);
    std::printf("board polls per second during play: %.2f over %.0f s (goal: 60 +- 1)\n", polls,
                window.count());

    if (quick) {
        std::printf("match length: not measured (--quick)\n");
    } else if (const std::optional<screen::RgbImage> results = waitForResults(run)) {
        const double length = secondsBetween(matchStart, run.lastShotTime());
        std::printf(
            "match length, first match frame to first results frame: %.3f s (goal: 60.000 +- "
            "%.3f)\n",
            length, kFrame);
    } else {
        std::printf("match length: no results screen within 90 s\n");
        return 1;
    }
    run.pressEscape();
    run.waitForExit(5s);

    const std::optional<double> bareCpu = bareLoopCpuPerSecond({}, window);
    const std::optional<double> pollingCpu = bareLoopCpuPerSecond({"--poll-board"}, window);
    if (!gameCpu || !bareCpu || !pollingCpu) {
        std::printf("CPU per second of play: not measured\n");
        return 1;
    }
    std::printf("CPU per second of play, gallery:                           %.1f ms\n",
                *gameCpu * 1e3);
    std::printf("CPU per second of play, bare Allegro play loop:            %.1f ms\n",
                *bareCpu * 1e3);
    std::printf("CPU per second of play, the same with a board poll a frame: %.1f ms\n",
                *pollingCpu * 1e3);
    std::printf("  ratio to the bare loop %.2f (goal: at most 1.20); to the polling loop %.2f\n",
                *gameCpu / *bareCpu, *gameCpu / *pollingCpu);
    std::printf(
        "  (the emulated board's polls go through the umockdev preload, which costs\n"
        "  more than a real board's would)\n");
    return 0;
}
