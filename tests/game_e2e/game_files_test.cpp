// The game's files wherever it is started from: the working directory
// first, then the program's own folder, then the installed data folder; with
// the font in none of them, the line names the folders looked in. And the
// mouse command after "Cannot find Kestova Board." runs where it is printed.
#include <filesystem>

#include "game_paths.h"
#include "game_test.h"
#include "game_texts.h"
#include "player.h"
#include "support/temporary_directory.h"

namespace {

using GameFilesTest = GameTest;

TEST_F(GameFilesTest, FromAFolderWithoutThemTheGameReadsThemBesideItself) {
    support::TemporaryDirectory elsewhere;
    ASSERT_FALSE(elsewhere.path().empty());
    GameRunOptions options;
    options.workingDirectory = elsewhere.path();
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    EXPECT_TRUE(run.waitForScreen(isFirstCalibrationScreen))
        << "no first calibration frame; output:\n"
        << run.output() << run.errorOutput();
    EXPECT_EQ(run.output(), "");
}

TEST_F(GameFilesTest, WithTheFontNowhereTheLineNamesTheFoldersLookedIn) {
    support::TemporaryDirectory elsewhere;
    support::TemporaryDirectory programFolder;
    ASSERT_FALSE(elsewhere.path().empty());
    ASSERT_FALSE(programFolder.path().empty());
    // The game alone in a folder of its own, no data folder beside it.
    const std::filesystem::path program = programFolder.path() / "gallery";
    std::filesystem::copy_file(galleryProgram(), program);
    GameRunOptions options;
    options.program = program;
    options.workingDirectory = elsewhere.path();
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    const std::optional<process::ExitStatus> status = run.waitForExit(20s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 1);
    EXPECT_EQ(run.output(), "Cannot load font tahoma.ttf.\n");
    const std::filesystem::path installed =
        (programFolder.path() / "../../share/gallery").lexically_normal();
    EXPECT_EQ(run.errorOutput(), "gallery: looked for tahoma.ttf in " +
                                     std::filesystem::canonical(elsewhere.path()).string() + ", " +
                                     programFolder.path().string() + " and " + installed.string() +
                                     "\n");
}

// From the folder that holds the build tree (the source tree, say), the
// next step's mouse command names the build tree's programs from there; the
// first test shows that the game so started finds its files.
TEST_F(GameFilesTest, TheMouseCommandNamesTheBuildTreesProgramsFromWhereTheGameRuns) {
    const std::filesystem::path build = galleryProgram().parent_path().parent_path();
    GameRunOptions options;
    options.boardPlugged = false;
    options.workingDirectory = build.parent_path();
    GameRun& run = startGame(options);
    ASSERT_TRUE(run.started()) << run.problem();
    ASSERT_TRUE(run.waitForExit(20s));
    const std::string tree = "./" + build.filename().string();
    EXPECT_EQ(run.errorOutput(),
              "gallery: Plug the board in (USB 16c0:05dc) and start the game again, or play with "
              "the mouse: " +
                  tree + "/emulator/boardsim --follow-mouse -- " + tree + "/game/gallery\n");
}

}  // namespace
