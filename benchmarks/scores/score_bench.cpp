// The arcade's score file with many matches kept:
//  - a match's save (60 shots) into a file of 10,000 matches: median and
//    p99 (goal: under 5 ms);
//  - frames of a 60 Hz loop that queues saves on the score keeper, as the
//    results scene does: the latest frame and the longest call on the frame
//    thread (goal: no frame later than 1/60 s + 2 ms);
//  - `gallery --scores` (and --json) on that file: median and p99 of the
//    whole run (goal: under 100 ms).
// Prints figures; asserts nothing about them.
//
// Usage: score_bench [--quick]   (--quick: 1,000 matches, fewer rounds)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "process/child_process.h"
#include "score_database.h"
#include "score_keeper.h"
#include "support/temporary_directory.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

MatchRecord matchOf(int number, int shots) {
    MatchRecord match;
    const char* modes[] = {"classic", "moving", "precision", "quick-draw"};
    match.mode = modes[number % 4];
    match.startedAt = 1'790'000'000 + number * 70;
    const int players = number % 5 == 0 ? 2 : 1;
    for (int seat = 0; seat < players; ++seat)
        match.players.push_back({seat == 0 ? "1-1" : "1-2", (number * 7919) % 60, shots, shots / 2,
                                 number % 3 == 0 ? "ABC" : ""});
    for (int shot = 0; shot < shots; ++shot) {
        match.shots.push_back({shot % players, shot * 0.9, 100.0 + shot, 300.0, 110.0, 290.0,
                               shot % 2 == 0, shot % 5, std::nullopt});
    }
    return match;
}

double milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// The value below which `share` of the sorted figures lie.
double percentile(std::vector<double> figures, double share) {
    std::sort(figures.begin(), figures.end());
    if (figures.empty()) return 0;
    const auto index = static_cast<std::size_t>(share * static_cast<double>(figures.size() - 1));
    return figures[index];
}

void saveFigures(const std::filesystem::path& file, int kept, int rounds) {
    std::vector<std::string> notices;
    std::string problem;
    std::optional<ScoreDatabase> database = ScoreDatabase::openForKeeping(file, notices, problem);
    if (!database) {
        std::printf("cannot open %s: %s\n", file.c_str(), problem.c_str());
        return;
    }
    const Clock::time_point fillStart = Clock::now();
    for (int number = 0; number < kept; ++number) database->save(matchOf(number, 40));
    std::printf("filled %d matches in %.1f s\n", kept,
                milliseconds(Clock::now() - fillStart) / 1000.0);
    std::vector<double> saves;
    std::vector<double> checkpoints;
    for (int round = 0; round < rounds; ++round) {
        const MatchRecord match = matchOf(kept + round, 60);
        const Clock::time_point start = Clock::now();
        database->save(match);
        const Clock::time_point saved = Clock::now();
        database->checkpoint();  // as the keeper does, after the answer
        saves.push_back(milliseconds(saved - start));
        checkpoints.push_back(milliseconds(Clock::now() - saved));
    }
    std::printf(
        "save of a 60-shot match beside %d kept: median %.2f ms, p99 %.2f ms "
        "(goal: under 5 ms); the checkpoint after it: median %.2f ms, p99 %.2f ms\n",
        kept, percentile(saves, 0.5), percentile(saves, 0.99), percentile(checkpoints, 0.5),
        percentile(checkpoints, 0.99));
}

// With `saving`, a save is queued every 20th frame, as after a match; without,
// the same loop shows what the machine's scheduling alone costs.
void frameFigures(const std::filesystem::path& file, int frames, bool saving) {
    ScoreKeeper keeper(file, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    std::future<MatchStanding> pending;
    double latest = 0, longestCall = 0;
    int answers = 0;
    Clock::time_point deadline = Clock::now() + period;
    for (int frame = 0; frame < frames; ++frame) {
        std::this_thread::sleep_until(deadline);
        const double late = milliseconds(Clock::now() - deadline);
        latest = std::max(latest, late);
        const Clock::time_point start = Clock::now();
        if (saving && frame % 20 == 0) pending = keeper.save(matchOf(frame, 60));
        if (pending.valid() && pending.wait_for(0s) == std::future_status::ready) {
            pending.get();
            ++answers;
        }
        longestCall = std::max(longestCall, milliseconds(Clock::now() - start));
        deadline += period;
    }
    std::printf(
        "60 Hz loop, %d frames, %s: latest frame %.2f ms after its time, longest keeper "
        "call on the frame thread %.3f ms, %d answers (goal: no frame later than 2 ms)\n",
        frames, saving ? "a save queued every 20th" : "no saves", latest, longestCall, answers);
}

void listingFigures(const std::filesystem::path& data, int rounds) {
    for (const bool json : {false, true}) {
        std::vector<double> runs;
        for (int round = 0; round < rounds; ++round) {
            process::ChildOptions options;
            options.argv = {GALLERY_PROGRAM, "--scores"};
            if (json) options.argv.push_back("--json");
            options.environment = {"XDG_DATA_HOME=" + data.string(), "DISPLAY"};
            const Clock::time_point start = Clock::now();
            process::ChildProcess listing(options);
            listing.waitForExit(30s);
            runs.push_back(milliseconds(Clock::now() - start));
        }
        std::printf("gallery --scores%s: median %.1f ms, p99 %.1f ms (goal: under 100 ms)\n",
                    json ? " --json" : "", percentile(runs, 0.5), percentile(runs, 0.99));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    support::TemporaryDirectory data("gallery-score-bench");
    const std::filesystem::path file = data.path() / "gallery" / "scores.db";
    saveFigures(file, quick ? 1000 : 10000, quick ? 20 : 300);
    frameFigures(file, quick ? 60 : 600, false);
    frameFigures(file, quick ? 60 : 600, true);
    listingFigures(data.path(), quick ? 3 : 30);
    return 0;
}
