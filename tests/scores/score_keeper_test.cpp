// The keeper's thread: answers come back without the caller waiting on the
// disk, everything queued is written before it ends, and a file it cannot
// use is told once.
#include <gtest/gtest.h>

#include <mutex>

#include "score_keeper.h"
#include "score_test_files.h"
#include "support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

// Collects the keeper's lines for the test. The callback may run on the keeper's thread while the
// test reads, so both sides take the mutex, and taken() hands out a copy that stays valid after
// the lock is released.
struct Reports {
    void add(const std::string& line) {
        const std::lock_guard lock(mutex);
        lines.push_back(line);
    }
    std::vector<std::string> taken() {
        const std::lock_guard lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

// The futures from save are dropped and the keeper is destroyed at once, so its destructor has to
// finish the queue before the file is counted.
TEST(ScoreKeeper, WritesEverythingQueuedBeforeItEnds) {
    support::TemporaryDirectory folder{"gallery-scores"};
    const std::filesystem::path file = folder.path() / "gallery" / "scores.db";
    Reports reports;
    {
        ScoreKeeper keeper(file, [&](const std::string& line) { reports.add(line); });
        for (int match = 0; match < 40; ++match) keeper.save(sampleMatch("moving", {match}, 50));
        // Ids in a new file start at 1, so the 40th match has id 40. The initials find it only if
        // the queue is worked off in order.
        keeper.setInitials(40, 0, "END");
    }  // no answer waited for
    EXPECT_TRUE(reports.taken().empty());
    EXPECT_EQ(countOf(file, "SELECT count(*) FROM matches"), 40);
    EXPECT_EQ(countOf(file, "SELECT count(*) FROM match_players WHERE initials = 'END'"), 1);
}

TEST(ScoreKeeper, AnswersWhereTheMatchStands) {
    support::TemporaryDirectory folder{"gallery-scores"};
    const std::filesystem::path file = folder.path() / "gallery" / "scores.db";
    ScoreKeeper keeper(file, [](const std::string&) {});
    MatchStanding first = keeper.save(sampleMatch("precision", {30})).get();
    ASSERT_TRUE(first.kept);
    ASSERT_EQ(first.players.size(), 1u);
    EXPECT_EQ(first.players[0].rank, 1);
    EXPECT_EQ(first.players[0].offeredInitials, "");
    keeper.setInitials(first.matchId, 0, "AMY");

    std::future<MatchStanding> answer = keeper.save(sampleMatch("precision", {20, 40}));
    MatchStanding pair = answer.get();
    ASSERT_EQ(pair.players.size(), 2u);
    // The pair is ranked apart from single players: 20 is second to its partner's 40, whereas the
    // earlier 30 would have made it third.
    EXPECT_EQ(pair.players[0].rank, 2);
    EXPECT_EQ(pair.players[1].rank, 1);
    EXPECT_EQ(pair.players[0].offeredInitials, "AMY");

    MatchStanding second = keeper.save(sampleMatch("precision", {10})).get();
    EXPECT_EQ(second.players[0].rank, 2);
    // The recent scores run from oldest to newest, and the 20 from the match for two is not among
    // them.
    EXPECT_EQ(second.players[0].recent, (std::vector<std::int64_t>{30, 10}));
    ASSERT_EQ(second.table.size(), 2u);
    EXPECT_EQ(second.table[0].initials, "AMY");
}

TEST(ScoreKeeper, BelowTheBestTenIsNoRank) {
    support::TemporaryDirectory folder{"gallery-scores"};
    ScoreKeeper keeper(folder.path() / "scores.db", [](const std::string&) {});
    // These fill the table with 50 to 59, so the 49 that follows comes eleventh and gets rank 0.
    for (int match = 0; match < 10; ++match) keeper.save(sampleMatch("classic", {50 + match}));
    EXPECT_EQ(keeper.save(sampleMatch("classic", {49})).get().players[0].rank, 0);
    const MatchStanding tenth = keeper.save(sampleMatch("classic", {51})).get();
    // Eight scores, 52 to 59, are above 51, and the earlier 51 keeps ninth place, so the new one
    // is tenth and pushes 50 out.
    EXPECT_EQ(tenth.players[0].rank, 10);
    EXPECT_EQ(tenth.table.size(), 10u);
}

TEST(ScoreKeeper, WithoutAFileItTellsOnceAndAnswersNotKept) {
    Reports reports;
    ScoreKeeper keeper("", [&](const std::string& line) { reports.add(line); });
    EXPECT_FALSE(keeper.save(sampleMatch("classic", {5})).get().kept);
    EXPECT_FALSE(keeper.save(sampleMatch("classic", {6})).get().kept);
    // Waiting for the flush lets a second report, if there were one, arrive before the lines are
    // compared.
    keeper.flush().get();
    EXPECT_EQ(reports.taken(),
              (std::vector<std::string>{
                  "Scores will not be kept: neither XDG_DATA_HOME nor HOME is set"}));
}

}  // namespace
