// A game's saves without the game, for the tests of several writers and of
// a writer killed midway:
//   score_writer FILE MATCHES SHOTS [--as-nobody]
// opens FILE for keeping, saves MATCHES matches of SHOTS shots each and
// prints "saved N" after each commit, its notices and problems on stderr.
// --as-nobody: run as user nobody when started as root, so that a folder's
// permissions count. Exit 0 when every match was saved, 1 otherwise.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "score_database.h"

namespace {

MatchRecord matchOf(int number, int shots) {
    MatchRecord match;
    match.mode = "classic";
    match.startedAt = 1'700'000'000 + number;
    match.players.push_back({"1-1", number % 37, shots, shots / 2, ""});
    for (int shot = 0; shot < shots; ++shot) {
        match.shots.push_back({0, shot * 0.5, 100.0 + shot, 200.0, 110.0, 190.0, shot % 2 == 0,
                               std::nullopt, std::nullopt});
    }
    return match;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 4) {
        std::fputs("usage: score_writer FILE MATCHES SHOTS [--as-nobody]\n", stderr);
        return 2;
    }
    if (argc > 4 && std::string(argv[4]) == "--as-nobody" && geteuid() == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            std::perror("setuid");
            return 2;
        }
    }
    const int matches = std::atoi(argv[2]);
    const int shots = std::atoi(argv[3]);
    std::vector<std::string> notices;
    std::string problem;
    std::optional<ScoreDatabase> database =
        ScoreDatabase::openForKeeping(argv[1], notices, problem);
    for (const std::string& notice : notices) std::fprintf(stderr, "%s\n", notice.c_str());
    if (!database) {
        std::fprintf(stderr, "Scores will not be kept: %s\n", problem.c_str());
        return 1;
    }
    for (int number = 0; number < matches; ++number) {
        if (!database->save(matchOf(number, shots))) {
            std::fprintf(stderr, "%s\n", database->problem().c_str());
            return 1;
        }
        std::printf("saved %d\n", number + 1);
    }
    return 0;
}
