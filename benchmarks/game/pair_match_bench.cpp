// The frame of the two-player game beside the one-player game's, as the
// clock and the machine see a match: board polls per second for each board
// (goal: the timer's 60 for every board), the time one frame spends
// reading the boards (from the frame's first request to its last answer),
// CPU time per second of play, the time from Escape to the game's end and,
// without --quick, the match's wall-clock length (goal: 60.0 s within one
// frame). Prints figures; asserts nothing about them.
//
// Usage: pair_match_bench [--quick]
//   --quick: 5 s of play, no full-length match.
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench_figures.h"
#include "game_run.h"
#include "game_texts.h"
#include "pair_player.h"
#include "results_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    std::vector<double> pollsPerSecond;  // per board
    double readingMs = 0.0;              // median time a frame spends on its boards
    std::optional<double> cpuPerSecond;
    std::optional<double> matchSeconds;
    std::optional<double> escapeSeconds;
};

// Requests and answers of the game's boards within [from, to): polls per
// second of each board, and the median of each frame's first request to its
// last answer (a frame's reads lie within a few ms; frames 16.7 ms apart).
void countPolls(GameRun& run, const std::vector<boardemu::DeviceId>& boards, Clock::time_point from,
                Clock::time_point to, Figures& figures) {
    std::vector<std::size_t> requests(boards.size());
    std::vector<double> spans;
    std::optional<Clock::time_point> frameStart;
    Clock::time_point lastAnswer{};
    for (const boardemu::Event& event : run.bus().events().snapshot()) {
        if (event.time < from || event.time >= to) continue;
        const auto board = std::find(boards.begin(), boards.end(), event.device);
        if (board == boards.end()) continue;
        if (event.kind == boardemu::EventKind::Request) {
            ++requests[static_cast<std::size_t>(board - boards.begin())];
            if (frameStart && event.time - lastAnswer > std::chrono::milliseconds(5)) {
                spans.push_back(secondsBetween(*frameStart, lastAnswer) * 1e3);
                frameStart.reset();
            }
            if (!frameStart) frameStart = event.time;
        } else if (event.kind == boardemu::EventKind::Answer) {
            lastAnswer = event.time;
        }
    }
    const double seconds = secondsBetween(from, to);
    for (const std::size_t count : requests)
        figures.pollsPerSecond.push_back(static_cast<double>(count) / seconds);
    if (!spans.empty()) {
        std::nth_element(spans.begin(), spans.begin() + static_cast<long>(spans.size() / 2),
                         spans.end());
        figures.readingMs = spans[spans.size() / 2];
    }
}

std::optional<Figures> measure(bool pair, Seconds window, bool fullMatch) {
    GameRunOptions options;
    if (pair) {
        options.arguments = {"--players", "2"};
        options.secondBoardPortPath = kSecondBoardPort;
    }
    GameRun run(options);
    const PairPlayers players;
    if (!run.started() || !(pair ? calibrateBothAndStart(run, players) : calibrateAndStart(run))) {
        std::printf("the %s match did not begin\n", pair ? "two-player" : "one-player");
        return std::nullopt;
    }
    const auto matchStart = run.lastShotTime();
    // No shot: the polls are the frames' own.
    if (pair) {
        aimAt(run, players, 1, {640, 640});
        aimAt(run, players, 2, {640, 640});
    } else {
        aimAt(run, kCentreReading, {640, 640});
    }
    std::this_thread::sleep_for(2s);

    Figures figures;
    const auto startCpu = cpuSecondsOf(run.gamePid());
    const auto from = Clock::now();
    std::this_thread::sleep_for(window);
    const auto to = Clock::now();
    const auto endCpu = cpuSecondsOf(run.gamePid());
    if (startCpu && endCpu) figures.cpuPerSecond = (*endCpu - *startCpu) / secondsBetween(from, to);
    std::vector<boardemu::DeviceId> boards{run.board(0)};
    if (pair) boards.push_back(run.board(1));
    countPolls(run, boards, from, to, figures);

    if (fullMatch) {
        const auto results = run.waitForScreen(
            [](const screen::RgbImage& shot) { return shows(shot, kPlayAgainPrompt); }, 90s, 5ms);
        if (results) figures.matchSeconds = secondsBetween(matchStart, run.lastShotTime());
    }
    const auto escape = Clock::now();
    if (run.pressEscape() && run.waitForExit(10s))
        figures.escapeSeconds = secondsBetween(escape, Clock::now());
    return figures;
}

void print(const char* name, const Figures& figures) {
    std::printf("%s:\n", name);
    for (std::size_t board = 0; board < figures.pollsPerSecond.size(); ++board)
        std::printf("  board %zu polls per second: %.2f (goal: 60 +- 1)\n", board + 1,
                    figures.pollsPerSecond[board]);
    std::printf("  a frame's board reads take (median): %.2f ms\n", figures.readingMs);
    if (figures.cpuPerSecond)
        std::printf("  CPU per second of play: %.1f ms\n", *figures.cpuPerSecond * 1e3);
    if (figures.matchSeconds)
        std::printf("  match length: %.3f s (goal: 60.000 +- 0.017)\n", *figures.matchSeconds);
    if (figures.escapeSeconds)
        std::printf("  Escape to the end of the game: %.3f s\n", *figures.escapeSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = hasFlag(argc, argv, "--quick");
    const Seconds window(quick ? 5.0 : 20.0);
    const std::optional<Figures> one = measure(false, window, !quick);
    const std::optional<Figures> two = measure(true, window, !quick);
    if (!one || !two) return 1;
    print("one player, one board", *one);
    print("two players, two boards", *two);
    std::printf(
        "(the emulated boards' polls go through the umockdev preload, which costs more than a\n"
        "real board's would)\n");
    return 0;
}
