// The score file's schema, its tables and its transactions, on real SQLite
// files in a temporary folder.
#include <gtest/gtest.h>

#include "score_database.h"
#include "score_test_files.h"
#include "support/temporary_directory.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and no
// score file. The "gallery" folder inside it is missing at first as well: openForKeeping has to
// make it, and tests that plant a file beforehand create it themselves.
class ScoreDatabaseTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "gallery" / "scores.db"; }
    std::optional<ScoreDatabase> open() {
        // Cleared so that a test's look at `notices` concerns this opening only.
        notices.clear();
        return ScoreDatabase::openForKeeping(file(), notices, problem);
    }

    support::TemporaryDirectory folder{"gallery-scores"};
    std::vector<std::string> notices;
    std::string problem;
};

TEST_F(ScoreDatabaseTest, StartsANewFileInWalModeAtTheCurrentSchema) {
    std::optional<ScoreDatabase> database = open();
    ASSERT_TRUE(database) << problem;
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(database->matchCount(), 0);
    EXPECT_EQ(userVersionOf(file()), kScoreSchemaVersion);
    // SQLite normally removes the -wal file when the last connection closes, so this must be
    // checked while `database` is still open.
    EXPECT_TRUE(std::filesystem::exists(file().string() + "-wal"));
}

TEST_F(ScoreDatabaseTest, TablesAreBestFirstPerModeAndPlayersEarlierFirstOnATie) {
    std::optional<ScoreDatabase> database = open();
    ASSERT_TRUE(database) << problem;
    // {mode, scores by seat}: the id of each is its place in this list + 1.
    const struct {
        const char* mode;
        std::vector<std::int64_t> scores;
    } matches[] = {
        {"classic", {12}}, {"classic", {30}},     {"classic", {12}}, {"classic", {0}},
        {"moving", {99}},  {"classic", {20, 31}}, {"classic", {45}}, {"precision", {7}},
    };
    // The order of saving fixes the ids that the checks below rely on: the two-player match
    // becomes 6 and the 45 becomes 7.
    for (const auto& match : matches)
        ASSERT_TRUE(database->save(sampleMatch(match.mode, match.scores)));

    const auto table = database->highScores("classic", 1, 10);
    ASSERT_TRUE(table);
    std::vector<std::pair<std::int64_t, std::int64_t>> got;  // {match, score}
    for (const HighScore& score : *table) got.emplace_back(score.matchId, score.score);
    // 0 is never a high score; the two-player match is a table of its own.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{
        {7, 45}, {2, 30}, {1, 12}, {3, 12}};
    EXPECT_EQ(got, expected);
    // Matches 1 and 3 both scored 12. The earlier one goes first, so behind 45 and 30 match 1 is
    // third and match 3 fourth.
    EXPECT_EQ(database->rankOf(3, 0), 4);
    EXPECT_EQ(database->rankOf(7, 0), 1);
    // Match 4 scored 0 and is in no table, which rankOf reports as 0, not as a last place.
    EXPECT_EQ(database->rankOf(4, 0), 0);
    EXPECT_EQ(database->rankOf(6, 1), 1);  // 31 beats 20 in the two-player table
    EXPECT_EQ(database->rankOf(6, 0), 2);
    const auto pairs = database->highScores("classic", 2, 10);
    ASSERT_TRUE(pairs);
    // The one two-player match fills two rows, one per seat, and seat 1 leads with 31.
    ASSERT_EQ(pairs->size(), 2u);
    EXPECT_EQ((*pairs)[0].seat, 1);
    const auto top = database->highScores("classic", 1, 2);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->size(), 2u);
}

TEST_F(ScoreDatabaseTest, RecentScoresAreThePortsLastOldestFirst) {
    std::optional<ScoreDatabase> database = open();
    ASSERT_TRUE(database) << problem;
    // Every round saves on two ports, so the other port's scores 101 to 125 lie between the ones
    // asked for and must be filtered out, as must the classic match saved last.
    for (int score = 1; score <= 25; ++score) {
        ASSERT_TRUE(database->save(sampleMatch("moving", {score})));
        ASSERT_TRUE(database->save(sampleMatch("moving", {100 + score}, 2, "3-4")));
    }
    ASSERT_TRUE(database->save(sampleMatch("classic", {77})));
    const auto recent = database->recentScores("moving", 1, "1-1", 20);
    ASSERT_TRUE(recent);
    std::vector<std::int64_t> expected;
    // With 25 matches on the port and a limit of 20, scores 1 to 5 drop out and 6 to 25 remain,
    // oldest first.
    for (int score = 6; score <= 25; ++score) expected.push_back(score);
    EXPECT_EQ(*recent, expected);
}

TEST_F(ScoreDatabaseTest, LastInitialsAreThePortsElseTheLastAnywhere) {
    std::optional<ScoreDatabase> database = open();
    ASSERT_TRUE(database) << problem;
    EXPECT_EQ(database->lastInitials("1-1"), "");
    const auto first = database->save(sampleMatch("classic", {5}));
    const auto second = database->save(sampleMatch("classic", {6}, 4, "3-4"));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(database->setInitials(*first, 0, "ABC"));
    // Port 3-4 has a match but no initials yet, so the answer falls back to those given on the
    // other port.
    EXPECT_EQ(database->lastInitials("3-4"), "ABC");
    ASSERT_TRUE(database->setInitials(*second, 0, "XYZ"));
    // XYZ is newer, but a port's own initials win over later ones from elsewhere. Port 9-9 has no
    // match at all and gets the newest.
    EXPECT_EQ(database->lastInitials("1-1"), "ABC");
    EXPECT_EQ(database->lastInitials("3-4"), "XYZ");
    EXPECT_EQ(database->lastInitials("9-9"), "XYZ");
    const auto table = database->highScores("classic", 1, 10);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->front().initials, "XYZ");
}

TEST_F(ScoreDatabaseTest, ASaveThatFailsMidwayKeepsNothingOfTheMatch) {
    {
        // Opening once creates the tables, without which the trigger below could not be made. The
        // scope closes this connection first.
        std::optional<ScoreDatabase> database = open();
        ASSERT_TRUE(database) << problem;
    }
    // The third shot is refused, after the match and its player went in.
    ASSERT_TRUE(executeOn(file(),
                          "CREATE TRIGGER refuse BEFORE INSERT ON shots WHEN NEW.number = 2 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    std::optional<ScoreDatabase> database = open();
    ASSERT_TRUE(database) << problem;
    // RAISE(ABORT) undoes only the refused insert and leaves the transaction open, so the match
    // and player rows go away only if save rolls back. Shot numbers start at 0, which makes number
    // 2 the third shot.
    EXPECT_FALSE(database->save(sampleMatch("classic", {9})));
    EXPECT_NE(database->problem().find("refused"), std::string::npos) << database->problem();
    EXPECT_EQ(database->matchCount(), 0);
    EXPECT_EQ(countOf(file(), "SELECT count(*) FROM match_players"), 0);
    EXPECT_EQ(countOf(file(), "SELECT count(*) FROM shots"), 0);
    // The connection goes on: the next match without a third shot is kept.
    EXPECT_TRUE(database->save(sampleMatch("classic", {9}, 2)));
}

// The first layout as it was released: no initials, no indexes.
const char* const kSchemaVersion1 =
    "CREATE TABLE matches(id INTEGER PRIMARY KEY, mode TEXT NOT NULL,"
    " started_at INTEGER NOT NULL, players INTEGER NOT NULL);"
    "CREATE TABLE match_players(match_id INTEGER NOT NULL REFERENCES matches(id) ON DELETE "
    "CASCADE, seat INTEGER NOT NULL, port TEXT NOT NULL, score INTEGER NOT NULL,"
    " shots INTEGER NOT NULL, hits INTEGER NOT NULL, PRIMARY KEY(match_id, seat));"
    "CREATE TABLE shots(match_id INTEGER NOT NULL REFERENCES matches(id) ON DELETE CASCADE,"
    " seat INTEGER NOT NULL, number INTEGER NOT NULL, seconds REAL NOT NULL,"
    " x REAL NOT NULL, y REAL NOT NULL, target_x REAL, target_y REAL, hit INTEGER NOT NULL,"
    " ring INTEGER, reaction REAL, PRIMARY KEY(match_id, number));"
    "INSERT INTO matches VALUES(1, 'precision', 1790000000, 1);"
    "INSERT INTO match_players VALUES(1, 0, '1-1', 42, 3, 2);"
    "INSERT INTO shots VALUES(1, 0, 0, 1.5, 640, 360, 640, 360, 1, 0, NULL);"
    "PRAGMA user_version = 1;";

TEST_F(ScoreDatabaseTest, AFileOfTheFirstSchemaIsBroughtUpToDateKeepingItsMatches) {
    // SQLite creates a missing file but not a missing folder.
    std::filesystem::create_directories(file().parent_path());
    ASSERT_TRUE(executeOn(file(), kSchemaVersion1));
    std::optional<ScoreDatabase> database = open();
    ASSERT_TRUE(database) << problem;
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(userVersionOf(file()), kScoreSchemaVersion);
    const auto table = database->highScores("precision", 1, 10);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 1u);
    EXPECT_EQ(table->front().score, 42);
    // The old layout had no initials, so a migrated row must read as empty and still accept them
    // afterwards.
    EXPECT_EQ(table->front().initials, "");
    EXPECT_TRUE(database->setInitials(1, 0, "OLD"));
    EXPECT_TRUE(database->save(sampleMatch("precision", {50})));
    // The new match follows the planted match 1 and gets id 2; its 50 beats the old 42.
    EXPECT_EQ(database->rankOf(2, 0), 1);
    EXPECT_EQ(countOf(file(), "SELECT count(*) FROM shots WHERE match_id = 1"), 1);
}

TEST_F(ScoreDatabaseTest, AFileOfANewerSchemaIsLeftAloneAndNotUsed) {
    std::filesystem::create_directories(file().parent_path());
    ASSERT_TRUE(executeOn(file(), std::string(kSchemaVersion1) + "PRAGMA user_version = 99;"));
    EXPECT_FALSE(open());
    EXPECT_NE(problem.find("newer version of gallery"), std::string::npos) << problem;
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(userVersionOf(file()), 99);
    // A file that is too new must not be handled as a damaged one, so nothing may be set aside
    // under that name.
    EXPECT_TRUE(namesStartingWith(file().parent_path(), "scores.db.damaged").empty());
}

TEST_F(ScoreDatabaseTest, ReadingAMissingFileIsNoScoresAndMakesNothing) {
    EXPECT_FALSE(ScoreDatabase::openForReading(file(), problem));
    // No database together with an empty problem means there are no scores yet; a caller can tell
    // that from a file that failed to open.
    EXPECT_EQ(problem, "");
    // Unlike openForKeeping, reading must not even create the folder.
    EXPECT_FALSE(std::filesystem::exists(file().parent_path()));
}

}  // namespace
