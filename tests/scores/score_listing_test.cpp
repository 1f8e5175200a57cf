// `gallery --scores` as a player runs it: the real program on a score file
// kept by earlier runs.
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "process/child_process.h"
#include "score_keeper.h"
#include "score_test_files.h"
#include "support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

// Joins two views of one score file: play() writes it through a ScoreKeeper, as a game would, and
// gallery() starts the real program with its data home pointed at the same temporary directory.
class ScoreListingTest : public ::testing::Test {
protected:
    // This must match the path the program derives from XDG_DATA_HOME; otherwise play() and
    // gallery() would work on different files.
    std::filesystem::path file() const { return data.path() / "gallery" / "scores.db"; }

    struct Run {
        int status = -1;
        std::string output;
        std::string errors;
    };
    Run gallery(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), GALLERY_PROGRAM);
        process::ChildOptions options;
        options.argv = arguments;
        // Data and configuration both point into the temporary directory, which keeps the user's
        // own scores out of the result.
        options.environment = {"XDG_DATA_HOME=" + data.path().string(),
                               "XDG_CONFIG_HOME=" + data.path().string(), "DISPLAY"};
        process::ChildProcess game(options);
        const auto status = game.waitForExit(30s);
        // A program still running after 30 seconds gives -1, which none of the expected statuses
        // equals.
        return {status ? status->shellStatus() : -1, game.standardOutput(), game.standardError()};
    }
    // One earlier arcade run's matches, with the initials entered.
    void play(const std::vector<std::pair<MatchRecord, std::vector<std::string>>>& matches) {
        // The keeper reports only trouble, so any line fails the test. Its destructor at the end
        // of this function writes what is still queued, so a program started afterwards sees all
        // of it.
        ScoreKeeper keeper(file(), [](const std::string& line) { ADD_FAILURE() << line; });
        for (const auto& [match, initials] : matches) {
            // The answer is waited for because setInitials needs the id the match was given.
            const MatchStanding standing = keeper.save(match).get();
            // The index in the list is the seat. An empty list enters no initials, as for the
            // match with score 0 below.
            for (std::size_t seat = 0; seat < initials.size(); ++seat)
                keeper.setInitials(standing.matchId, static_cast<int>(seat), initials[seat]);
        }
    }

    support::TemporaryDirectory data{"gallery-data"};
};

TEST_F(ScoreListingTest, NoScoresYetBeforeAnyMatchAndNothingMade) {
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"--scores"}, {"--scores", "--mode", "moving"}}) {
        const Run run = gallery(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "No scores yet.\n");
        EXPECT_EQ(run.errors, "");
    }
    const Run json = gallery({"--scores", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(nlohmann::json::parse(json.output), nlohmann::json::parse(R"({"tables": []})"));
    // Listing must leave no trace: not even the score folder may appear.
    EXPECT_FALSE(std::filesystem::exists(file().parent_path()));
}

TEST_F(ScoreListingTest, PrintsEachModesTablesKeptAcrossRuns) {
    // Each play() call opens and closes its own keeper, so the two calls stand for two separate
    // runs whose scores must end up in the same tables.
    play({{sampleMatch("classic", {12}, 20), {"ABC"}},
          {sampleMatch("precision", {85}, 30), {"PRE"}}});
    play({{sampleMatch("classic", {31}, 40), {"ZED"}},
          {sampleMatch("classic", {14, 9}), {"ONE", "TWO"}},
          {sampleMatch("classic", {0}), {}}});

    const Run all = gallery({"--scores"});
    EXPECT_EQ(all.status, 0) << all.errors;
    EXPECT_EQ(all.errors, "");
    const std::string& text = all.output;
    const auto classic = text.find("CLASSIC, 1 PLAYER\n");
    const auto pairs = text.find("CLASSIC, 2 PLAYERS\n");
    const auto precision = text.find("PRECISION, 1 PLAYER\n");
    ASSERT_NE(classic, std::string::npos) << text;
    ASSERT_NE(pairs, std::string::npos) << text;
    ASSERT_NE(precision, std::string::npos) << text;
    // Tables are ordered by mode first, then by number of players; a mode without matches, such as
    // moving, gets no heading.
    EXPECT_LT(classic, pairs);
    EXPECT_LT(pairs, precision);
    EXPECT_EQ(text.find("MOVING"), std::string::npos) << text;
    // Best first, with the initials.
    const auto zed = text.find(" 1. ZED      31  20/40 hits");
    // The 31 comes from the second run and still stands above the 12 from the first. sampleMatch
    // counts half the shots as hits, hence 20 of 40.
    const auto abc = text.find(" 2. ABC      12  10/20 hits");
    EXPECT_NE(zed, std::string::npos) << text;
    EXPECT_NE(abc, std::string::npos) << text;
    EXPECT_LT(zed, abc);
    EXPECT_NE(text.find(" 1. ONE      14"), std::string::npos) << text;

    const Run one = gallery({"--scores", "--mode", "PRECISION"});
    EXPECT_EQ(one.status, 0);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // output begins with the precision table. The mode was given in capitals and is still
    // recognised.
    EXPECT_EQ(one.output.rfind("PRECISION, 1 PLAYER\n 1. PRE      85  15/30 hits", 0), 0u)
        << one.output;
    EXPECT_EQ(one.output.find("CLASSIC"), std::string::npos);
    // A known mode without matches is an ordinary empty answer, unlike the unknown "darts" further
    // down, which ends with status 2.
    EXPECT_EQ(gallery({"--scores", "--mode", "quick-draw"}).output, "No scores yet.\n");

    const Run json = gallery({"--scores", "--json", "--mode", "classic"});
    EXPECT_EQ(json.status, 0);
    const nlohmann::json listed = nlohmann::json::parse(json.output);
    // Classic has two tables, one for single players and one for pairs, in the same order as in
    // the text.
    ASSERT_EQ(listed["tables"].size(), 2u);
    const nlohmann::json& best = listed["tables"][0]["scores"][0];
    EXPECT_EQ(listed["tables"][0]["mode"], "classic");
    EXPECT_EQ(listed["tables"][0]["players"], 1);
    EXPECT_EQ(best["rank"], 1);
    EXPECT_EQ(best["initials"], "ZED");
    EXPECT_EQ(best["score"], 31);
    EXPECT_EQ(best["shots"], 40);
    EXPECT_EQ(best["hits"], 20);
    // Accuracy is a percentage: 20 hits of 40 shots make 50.0.
    EXPECT_DOUBLE_EQ(best["accuracy"].get<double>(), 50.0);
    // This is sampleMatch's fixed start, 1798000000 seconds after the epoch, written in UTC.
    EXPECT_EQ(best["started_at"], "2026-12-23T04:26:40Z");
    EXPECT_EQ(listed["tables"][1]["players"], 2);
}

TEST_F(ScoreListingTest, AFileThatIsNotAScoreFileIsOneLineAndStatusOne) {
    std::filesystem::create_directories(file().parent_path());
    // The temporary stream closes at the end of the statement, so the 2000 bytes are in the file
    // before the program starts.
    std::ofstream(file()) << std::string(2000, '?');
    const Run run = gallery({"--scores"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    // Listing refuses such a file with one line, where opening for keeping would move it aside and
    // start a new one.
    EXPECT_EQ(run.errors, "gallery: " + file().string() + " is not a score database\n");
}

// Both options only shape a listing, so without --scores they are a usage error: status 2, one
// line of errors and nothing on standard output.
TEST_F(ScoreListingTest, ModeAndJsonGoWithScores) {
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"--mode", "classic"}, {"--json"}}) {
        const Run run = gallery(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
    EXPECT_EQ(gallery({"--scores", "--mode", "darts"}).status, 2);
}

}  // namespace
