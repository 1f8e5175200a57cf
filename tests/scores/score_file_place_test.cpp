// Whatever stands in the score file's place when the arcade starts: what
// is not a sound score file is moved aside with one line and a new file
// started; an unwritable place keeps no scores and says why.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "process/child_process.h"
#include "score_database.h"
#include "score_test_files.h"
#include "support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

// Every test gets its own temporary home. The "gallery" folder below it is only a path until
// something makes it, so a test decides for itself whether the folder is there, what stands at
// scores.db and which permissions apply.
class ScoreFilePlaceTest : public ::testing::Test {
protected:
    std::filesystem::path folder() const { return home.path() / "gallery"; }
    std::filesystem::path file() const { return folder() / "scores.db"; }

    support::TemporaryDirectory home{"gallery-scores"};
};

// Truncation makes the given bytes the whole content. The stream closes on return, so the bytes
// are out of its buffer before the caller opens the file as a database.
void writeFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

// A score file with matches in it whose pages are then overwritten in the
// middle: the header still reads, the tables do not.
void writeDamagedDatabase(const std::filesystem::path& file) {
    {
        std::vector<std::string> notices;
        std::string problem;
        // The database lives only in this inner scope. It has to be closed before the raw
        // overwrite below, or the tables might still sit in the WAL and not in the file being
        // damaged.
        std::optional<ScoreDatabase> database =
            ScoreDatabase::openForKeeping(file, notices, problem);
        ASSERT_TRUE(database) << problem;
        for (int match = 0; match < 200; ++match)
            ASSERT_TRUE(database->save(sampleMatch("classic", {match}, 10)));
    }  // the last connection's close puts the WAL into the file
    // Opening for reading as well as writing keeps the existing bytes; an output stream opened
    // with out alone would empty the file first.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    // The write starts at byte 12288 and covers 16384 bytes, up to byte 28671. The first 12288
    // bytes stay as SQLite wrote them, so the file still passes for a database and the damage
    // shows only further in.
    out.seekp(3 * 4096);
    out << std::string(4 * 4096, '\x5a');
}

// One table of cases runs through the same steps: clear the folder, put the obstacle in place,
// open for keeping, then check the single notice, the name moved aside and the fresh database. A
// new kind of obstacle needs only a row with its name, how to make it and the words expected in
// the notice.
TEST_F(ScoreFilePlaceTest, WhatIsNotASoundScoreFileIsMovedAsideAndANewOneStarted) {
    support::TemporaryDirectory elsewhere{"gallery-elsewhere"};
    // The link's target lives in a second temporary directory, out of reach of the remove_all that
    // clears the score folder before each case, so its content can still be checked after the
    // loop.
    const std::filesystem::path linkedFile = elsewhere.path() / "kept.db";
    const struct {
        const char* name;
        // The void return matters: ASSERT_ macros return from the function they stand in, so they
        // compile only where nothing is returned.
        std::function<void(const std::filesystem::path&)> put;
        const char* told;  // in the one line
    } cases[] = {
        {"garbage",
         [](const auto& file) {
             std::string garbage;
             // The bytes are the same on every run: 0, then 138 (7919 % 251), then 25, with values
             // from 0 to 250.
             for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 251);
             writeFile(file, garbage);
             writeFile(file.string() + "-wal", "stale");  // goes with it
         },
         "is not a score database"},
        {"damaged", writeDamagedDatabase, "is damaged"},
        {"fifo", [](const auto& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         "is a FIFO, not a score file"},
        {"folder",
         [](const auto& file) {
             // A file inside makes the folder non-empty, so it cannot simply be removed as an
             // empty one; it has to be moved with its content.
             std::filesystem::create_directory(file);
             writeFile(file / "inside", "kept");
         },
         "is a folder, not a score file"},
        {"dangling link",
         [](const auto& file) { std::filesystem::create_symlink("/nonexistent/scores.db", file); },
         "is a symbolic link, not a score file"},
        {"link to a file elsewhere",
         [&](const auto& file) {
             writeFile(linkedFile, "someone else's file");
             std::filesystem::create_symlink(linkedFile, file);
         },
         "is a symbolic link, not a score file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers of the previous case go first, both its new database and what it moved aside,
        // so the names found below belong to this case alone. remove_all deletes a symbolic link
        // without following it.
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        c.put(file());
        std::vector<std::string> notices;
        std::string problem;
        std::optional<ScoreDatabase> database =
            ScoreDatabase::openForKeeping(file(), notices, problem);
        ASSERT_TRUE(database) << problem;
        // One notice is expected even for the garbage case, where the -wal file moves too.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(c.told), std::string::npos) << notices[0];
        // The names come back sorted, so aside[0] is the moved file itself and a companion with a
        // suffix follows it. The count is left open here because the garbage case leaves two
        // names.
        const std::vector<std::string> aside = namesStartingWith(folder(), "scores.db.damaged-");
        ASSERT_FALSE(aside.empty());
        EXPECT_NE(notices[0].find(aside[0]), std::string::npos) << notices[0];
        EXPECT_TRUE(database->save(sampleMatch("classic", {3})));
        // A count of 1 shows that the new file began empty; in the damaged case the old one had
        // held 200 matches.
        EXPECT_EQ(database->matchCount(), 1);
        EXPECT_EQ(integrityOf(file()), "ok");
    }
    // The link was moved, never what it pointed at.
    EXPECT_EQ(contentOf(linkedFile), "someone else's file");
}

TEST_F(ScoreFilePlaceTest, AGarbageFilesCompanionsGoWithIt) {
    std::filesystem::create_directories(folder());
    writeFile(file(), std::string(3000, 'x'));
    writeFile(file().string() + "-wal", "stale");
    std::vector<std::string> notices;
    std::string problem;
    // The returned database is a temporary that is gone once the condition is evaluated, so its
    // connection is closed before the folder is listed.
    ASSERT_TRUE(ScoreDatabase::openForKeeping(file(), notices, problem)) << problem;
    const std::vector<std::string> aside = namesStartingWith(folder(), "scores.db.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    // Both names must share the same stem, so that the pair can still be recognised as belonging
    // together.
    EXPECT_EQ(aside[1], aside[0] + "-wal");
    EXPECT_EQ(contentOf(folder() / aside[1]), "stale");
}

// As user nobody when the tests run as root, so that the permissions count.
process::ExitStatus runWriterAsNobody(const std::filesystem::path& file, std::string& errors) {
    process::ChildOptions options;
    options.argv = {SCORE_WRITER_PROGRAM, file.string(), "1", "2", "--as-nobody"};
    process::ChildProcess writer(options);
    const auto status = writer.waitForExit(30s);
    errors = writer.standardError();
    // No status means the writer was still running after 30 seconds; a default one is returned
    // then.
    return status.value_or(process::ExitStatus{});
}

// Two refusals are tried in turn: first the folder cannot be made, then folder and file exist but
// cannot be written. The writer runs as a separate process because it may have to give up root,
// which the test process must keep.
TEST_F(ScoreFilePlaceTest, AReadOnlyPlaceKeepsNoScoresAndSaysWhyInOneLine) {
    // Nobody must reach the folder to be refused in it.
    ASSERT_EQ(chmod(home.path().c_str(), 0555), 0);
    std::string errors;
    const process::ExitStatus status = runWriterAsNobody(file(), errors);
    EXPECT_TRUE(status.exited && status.code == 1) << status.describe() << errors;
    EXPECT_EQ(errors, "Scores will not be kept: cannot make " + folder().string() +
                          ": Permission denied\n");
    EXPECT_FALSE(std::filesystem::exists(folder()));

    // A score file already there in a folder that turned read-only: read,
    // never written, never moved.
    ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
    {
        std::vector<std::string> notices;
        std::string problem;
        // The file is made under the test's own user while the home is writable again, and closed
        // at once, before the permissions are taken away.
        ASSERT_TRUE(ScoreDatabase::openForKeeping(file(), notices, problem)) << problem;
    }
    ASSERT_EQ(chmod(folder().c_str(), 0555), 0);
    ASSERT_EQ(chmod(file().c_str(), 0444), 0);
    const process::ExitStatus again = runWriterAsNobody(file(), errors);
    EXPECT_TRUE(again.exited && again.code == 1) << again.describe() << errors;
    // Only the beginning is fixed here, as the rest is the reason given for the refusal; the
    // newline count below holds it to one line.
    EXPECT_EQ(errors.rfind("Scores will not be kept: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(namesStartingWith(folder(), "scores.db.damaged").empty());
    // Entries can be removed only from a writable folder, so this lets an ordinary user's cleanup
    // of the temporary home succeed.
    ASSERT_EQ(chmod(folder().c_str(), 0755), 0);
}

TEST(ScoreFilePath, FollowsXdgDataHomeElseHome) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. The pointers serve
    // afterwards only to tell a variable that was unset from one that was empty.
    const std::string data = savedData ? savedData : "";
    const std::string homeValue = savedHome ? savedHome : "";
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(scoreFilePath(), "/data/gallery/scores.db");
    setenv("XDG_DATA_HOME", "relative", 1);  // does not count
    EXPECT_EQ(scoreFilePath(), "/home/player/.local/share/gallery/scores.db");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // With neither variable usable the path is empty, and openForKeeping turns that empty path
    // into the problem text checked below.
    EXPECT_EQ(scoreFilePath(), "");
    std::vector<std::string> notices;
    std::string problem;
    EXPECT_FALSE(ScoreDatabase::openForKeeping(scoreFilePath(), notices, problem));
    EXPECT_EQ(problem, "neither XDG_DATA_HOME nor HOME is set");
    // Both variables are unset at this point, so one that was unset before the test simply stays
    // so.
    if (savedData) setenv("XDG_DATA_HOME", data.c_str(), 1);
    if (savedHome) setenv("HOME", homeValue.c_str(), 1);
}

}  // namespace
