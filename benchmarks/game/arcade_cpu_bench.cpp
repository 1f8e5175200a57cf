// CPU time per second of play of the arcade's modes beside the classic
// match of plain `gallery`, each on its own emulated board and screen, over
// the same window once play has settled (goal: the arcade at most 1.1 times
// the classic match). Prints figures; asserts nothing about them.
//
// Usage: arcade_cpu_bench [--quick]   (--quick: 3 s windows, MOVING only)
#include <cstdio>
#include <string>
#include <thread>

#include "arcade_player.h"
#include "bench_figures.h"
#include "game_run.h"
#include "player.h"

namespace {

std::optional<double> cpuPerSecond(pid_t pid, Seconds window) {
    const auto startCpu = cpuSecondsOf(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const auto endCpu = cpuSecondsOf(pid);
    if (!startCpu || !endCpu) return std::nullopt;
    return (*endCpu - *startCpu) / secondsBetween(start, std::chrono::steady_clock::now());
}

std::optional<double> classicCpu(Seconds window) {
    GameRun run;
    if (!run.started() || !calibrateAndStart(run)) return std::nullopt;
    std::this_thread::sleep_for(1s);
    return cpuPerSecond(run.gamePid(), window);
}

std::optional<double> arcadeCpu(ArcadeMode mode, Seconds window) {
    GameRunOptions options;
    options.arguments = {"--arcade"};
    GameRun run(options);
    if (!run.started() || !calibrateToTheMenu(run)) return std::nullopt;
    if (!shootAt(run, menuTargetOf(mode))) return std::nullopt;
    std::this_thread::sleep_for(1s);
    return cpuPerSecond(run.gamePid(), window);
}

void print(const char* what, std::optional<double> cpu, std::optional<double> classic) {
    if (!cpu) {
        std::printf("%-22s no figure (the run did not start)\n", what);
        return;
    }
    std::printf("%-22s %.3f CPU s per s", what, *cpu);
    if (classic && *classic > 0)
        std::printf("  (%.2f x classic; goal at most 1.10)", *cpu / *classic);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    const Seconds window = quick ? Seconds(3) : Seconds(10);
    const std::optional<double> classic = classicCpu(window);
    print("plain gallery, match", classic, std::nullopt);
    for (const ArcadeMode mode : kArcadeModes) {
        if (quick && mode != ArcadeMode::Moving) continue;
        const std::string what = "arcade " + std::string(modeName(mode));
        print(what.c_str(), arcadeCpu(mode, window), classic);
    }
    return 0;
}
