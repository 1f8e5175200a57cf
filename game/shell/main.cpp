// gallery: a full-screen target-shooting game played with the Kestova board.
// Without options it plays as it always has; `gallery --help` lists what a
// player may choose. See shell.h for what it does and its exit status.
#include <cstdio>

#include "game_options.h"
#include "high_score_listing.h"
#include "shell.h"

int main(int argc, char** argv) {
    // Tests read the console through pipes: every line goes out at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const UserFiles files = userFiles();
    GameOptions options;
    if (const std::optional<int> status = readGameOptions(argc, argv, files, options))
        return *status;
    if (options.showScores) return printHighScores(options, files);
    return runGame(options, files);
}
