// Games saving into one score file at once, and a game killed while it
// saves: real processes (score_writer) on a real file.
#include <signal.h>

#include <memory>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "process/child_process.h"
#include "score_test_files.h"
#include "support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

process::ChildOptions writer(const std::filesystem::path& file, int matches, int shots) {
    process::ChildOptions options;
    options.argv = {SCORE_WRITER_PROGRAM, file.string(), std::to_string(matches),
                    std::to_string(shots)};
    return options;
}

// Matches whose players or shots are not all there.
std::int64_t brokenMatches(const std::filesystem::path& file) {
    // A match counts as broken if its stored player count differs from its player rows, or if its
    // shot rows differ from the sum its players claim. One player claiming 2000 shots with only
    // 1200 rows would be counted.
    return countOf(file,
                   "SELECT count(*) FROM matches m WHERE m.players <> (SELECT count(*) FROM "
                   "match_players p WHERE p.match_id = m.id) OR (SELECT count(*) FROM shots s "
                   "WHERE s.match_id = m.id) <> (SELECT sum(shots) FROM match_players p WHERE "
                   "p.match_id = m.id)");
}

// Both processes are started before either is waited for, so that their saves compete for the same
// file.
TEST(ScoreWriters, TwoGamesSavingAtOnceBothKeepEveryMatch) {
    support::TemporaryDirectory folder{"gallery-scores"};
    const std::filesystem::path file = folder.path() / "scores.db";
    constexpr int kMatches = 150;
    process::ChildProcess first(writer(file, kMatches, 30));
    process::ChildProcess second(writer(file, kMatches, 30));
    for (process::ChildProcess* game : {&first, &second}) {
        const auto status = game->waitForExit(60s);
        ASSERT_TRUE(status && status->exited && status->code == 0)
            << (status ? status->describe() : "still running") << game->standardError();
        // Silence on standard error means that neither game reported a notice or a failed save,
        // even while waiting for the other.
        EXPECT_EQ(game->standardError(), "");
    }
    EXPECT_EQ(countOf(file, "SELECT count(*) FROM matches"), 2 * kMatches);
    EXPECT_EQ(brokenMatches(file), 0);
    EXPECT_EQ(integrityOf(file), "ok");
}

TEST(ScoreWriters, AGameKilledWhileSavingLeavesASoundFileOfWholeMatches) {
    support::TemporaryDirectory folder{"gallery-scores"};
    const std::filesystem::path file = folder.path() / "scores.db";
    // The fixed seed gives the same series of delays on every run.
    std::mt19937 random(20261231);
    std::int64_t kept = 0;
    // All rounds use one file, so each new game opens what the previous kill left behind.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Large matches, so that the kill mostly lands inside a save.
        process::ChildProcess game(writer(file, 100000, 2000));
        // Waiting for the first commit ensures that the round adds at least one match and that the
        // kill comes after the file was opened.
        ASSERT_TRUE(game.waitForOutput("saved 1\n", 30s)) << game.standardError();
        // The kill lands 0 to 39 ms later, at a different point of the saving from round to round.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
        ASSERT_TRUE(game.sendSignal(SIGKILL));
        const auto status = game.waitForExit(10s);
        // A game that ended by itself would prove nothing, so the status must show death by
        // SIGKILL.
        ASSERT_TRUE(status && !status->exited && status->signal == SIGKILL);
        EXPECT_EQ(integrityOf(file), "ok");
        EXPECT_EQ(brokenMatches(file), 0);
        const std::int64_t now = countOf(file, "SELECT count(*) FROM matches");
        // The match announced before the kill was committed, so it must still be there: the count
        // has to grow in every round.
        EXPECT_GT(now, kept);
        kept = now;
    }
}

}  // namespace
