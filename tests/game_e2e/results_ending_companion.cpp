// A second player for the full-cycle test, in a process of its own (the
// emulated bus is one per process): it calibrates, lets a match run out
// without a shot, checks the results screen and ends the game there with
// Escape or a window close.
//
// Usage: game_e2e_results_companion escape|close NAME
// Prints one line saying what happened; exit status 0 when the game showed
// "YOU HIT 0 TARGET(S)" and then ended promptly with status 0, 1 otherwise
// (its screenshots and output then go to the artefact directory as NAME-*).
#include <cstdio>
#include <cstring>
#include <string>

#include "game_run.h"
#include "game_texts.h"
#include "player.h"
#include "results_screen.h"

namespace {

int fail(GameRun& run, const std::string& name, const std::string& why) {
    const auto saved = run.saveArtifacts(name);
    std::printf("%s: %s (screenshots and output: %s-*)\n", name.c_str(), why.c_str(),
                saved.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "escape") != 0 && std::strcmp(argv[1], "close") != 0)) {
        std::fprintf(stderr, "usage: %s escape|close NAME\n", argv[0]);
        return 2;
    }
    const bool escape = std::strcmp(argv[1], "escape") == 0;
    const std::string name = argv[2];

    GameRun run;
    if (!run.started()) return fail(run, name, "no game: " + run.problem());
    if (!calibrateAndStart(run)) return fail(run, name, "the match did not begin");
    // Out of the way of the texts until the end.
    if (!aimAt(run, kCentreReading, {640, 640})) return fail(run, name, "the board is not read");

    const std::optional<screen::RgbImage> results = waitForResults(run);
    if (!results) return fail(run, name, "no results screen");
    const int score = readScore(*results);
    if (score != 0)
        return fail(run, name, "score " + std::to_string(score) + " after a match without a shot");

    if (!(escape ? run.pressEscape() : run.requestWindowClose()))
        return fail(run, name, "cannot reach the window");
    const std::optional<process::ExitStatus> status = run.waitForExit(5s);
    if (!status) return fail(run, name, "still running 5 s after the request");
    if (status->shellStatus() != 0) return fail(run, name, "ended with " + status->describe());
    if (!run.output().empty()) return fail(run, name, "printed: " + run.output());
    std::printf("%s: results showed YOU HIT 0 TARGET(S); %s ended the game with status 0\n",
                name.c_str(), escape ? "Escape" : "the close request");
    return 0;
}
