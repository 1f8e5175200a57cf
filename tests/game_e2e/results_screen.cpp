#include "results_screen.h"

#include "game_texts.h"
#include "screen_reading.h"

bool isResultsScreen(const screen::RgbImage& shot) {
    return !findTarget(shot) && shows(shot, kPlayAgainPrompt);
}

std::optional<screen::RgbImage> waitForResults(GameRun& run, std::chrono::milliseconds timeout) {
    // Screenshots cost the machine that runs the game; a slow look suffices
    // until the match is nearly over.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    run.waitForScreen(
        [](const screen::RgbImage& shot) {
            const std::string label = readTimeLabel(shot);
            return isResultsScreen(shot) || (!label.empty() && std::stoi(label) <= 3);
        },
        timeout, 500ms);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    return run.waitForScreen(isResultsScreen, left, 20ms);
}
