// What `cmake --install` put into the staging directory, and the launcher
// started from elsewhere (through a symbolic link) without a board.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "installed_paths.h"
#include "process/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the bytes unchanged, white space included. A file that cannot be opened gives an empty
// string, so the callers' comparisons and searches for text fail on it.
std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of the table below: where a file must be, whether its owner may execute it, and what its
// bytes must equal.
struct InstalledFile {
    const char* path;  // under the prefix
    bool executable;
    const char* buildAsset;  // the build's asset it is a copy of, or null
    // GoogleTest finds this by argument-dependent lookup and names the row by its path instead of
    // dumping the struct's bytes.
    friend void PrintTo(const InstalledFile& file, std::ostream* out) { *out << file.path; }
};

class InstalledFileTest : public testing::TestWithParam<InstalledFile> {};

TEST_P(InstalledFileTest, IsInPlace) {
    const InstalledFile& expected = GetParam();
    const fs::path path = installedPrefix() / expected.path;
    // Stops here for a missing file, since its permissions and contents would only add misleading
    // failures.
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    const bool executable =
        (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
    // Compared in both directions: a program without the execute bit fails, and so does a sound or
    // document that has it.
    EXPECT_EQ(executable, expected.executable);
    // Rows with null are checked for presence and mode alone.
    if (expected.buildAsset != nullptr) {
        EXPECT_EQ(contentsOf(path), contentsOf(buildAssetDir() / expected.buildAsset))
            << "differs from the build's " << expected.buildAsset;
    }
}

// Each row becomes a test of its own, so one missing file does not hide the state of the others. A
// newly installed file is covered only once it has a row here.
INSTANTIATE_TEST_SUITE_P(
    Prefix, InstalledFileTest,
    testing::Values(InstalledFile{"bin/gallery", true, nullptr},
                    InstalledFile{"bin/boardprobe", true, nullptr},
                    InstalledFile{"bin/boardcheck", true, nullptr},
                    InstalledFile{"bin/boardsim", true, nullptr},
                    InstalledFile{"bin/boardpointer", true, nullptr},
                    InstalledFile{"lib/udev/rules.d/70-boardpointer-uinput.rules", false, nullptr},
                    InstalledFile{"lib/systemd/user/boardpointer.service", false, nullptr},
                    InstalledFile{"libexec/gallery/gallery", true, nullptr},
                    InstalledFile{"share/gallery/tahoma.ttf", false, "tahoma.ttf"},
                    InstalledFile{"share/gallery/crosshair_red.png", false, "crosshair_red.png"},
                    InstalledFile{"share/gallery/crosshair_blue.png", false, "crosshair_blue.png"},
                    InstalledFile{"share/gallery/target.png", false, "target.png"},
                    InstalledFile{"share/gallery/shot.wav", false, "shot.wav"},
                    InstalledFile{"share/gallery/hit.wav", false, "hit.wav"},
                    InstalledFile{"share/gallery/tick.wav", false, "tick.wav"},
                    InstalledFile{"share/gallery/end.wav", false, "end.wav"},
                    InstalledFile{"share/gallery/menu.wav", false, "menu.wav"},
                    InstalledFile{"share/gallery/ring.wav", false, "ring.wav"},
                    InstalledFile{"share/gallery/false.wav", false, "false.wav"},
                    InstalledFile{"lib/udev/rules.d/70-kestova-board.rules", false, nullptr},
                    InstalledFile{"share/doc/gallery/README.md", false, nullptr},
                    InstalledFile{"share/doc/gallery/ASSETS.md", false, nullptr},
                    InstalledFile{"share/doc/gallery/LICENSE", false, nullptr}),
    [](const testing::TestParamInfo<InstalledFile>& info) {
        // GoogleTest wants unique names without slashes, dots or dashes, so bin/gallery becomes
        // bin_gallery. Two paths that differ only in such characters would collide.
        std::string name = info.param.path;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// The rules' lines, as README.md tells people to write them by hand.
std::string ruleLinesOf(const fs::path& file) {
    // Drops empty lines and those starting with #, and ends each kept line with a newline even if
    // the file's last line has none. An unreadable file gives an empty string.
    std::ifstream rules(file);
    std::string line;
    std::string ruleLines;
    while (std::getline(rules, line))
        if (!line.empty() && line[0] != '#') ruleLines += line + "\n";
    return ruleLines;
}

// Compares the complete rule text, so an added, missing or reordered rule fails, while comments in
// the files may change freely.
TEST(InstalledUdevRule, LetsTheSeatUserOpenTheBoard) {
    EXPECT_EQ(ruleLinesOf(installedPrefix() / "lib/udev/rules.d/70-kestova-board.rules"),
              "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"16c0\", ATTR{idProduct}==\"05dc\", "
              "TAG+=\"uaccess\"\n");
    EXPECT_EQ(ruleLinesOf(installedPrefix() / "lib/udev/rules.d/70-boardpointer-uinput.rules"),
              "KERNEL==\"uinput\", SUBSYSTEM==\"misc\", TAG+=\"uaccess\", "
              "OPTIONS+=\"static_node=uinput\"\n"
              "SUBSYSTEM==\"input\", KERNEL==\"event*\", ATTRS{phys}==\"kestova-board/?*\", "
              "PROGRAM=\"/usr/bin/basename $attr{phys}\", "
              "SYMLINK+=\"input/by-kestova/port-%c-event\"\n");
}

// `systemctl --user enable --now boardpointer` starts the installed program
// with the desktop session.
TEST(InstalledUserUnit, RunsTheInstalledBoardpointerWithTheSession) {
    const std::string unit =
        contentsOf(installedPrefix() / "lib/systemd/user/boardpointer.service");
    // The newlines on both sides demand a whole line: one commented out or with further arguments
    // does not match. The path is the final /usr/bin, not the staging directory.
    EXPECT_NE(unit.find("\nExecStart=/usr/bin/boardpointer\n"), std::string::npos) << unit;
    // WantedBy has to follow the section heading directly, as the two lines are searched for as
    // one piece.
    EXPECT_NE(unit.find("\n[Install]\nWantedBy=graphical-session.target\n"), std::string::npos)
        << unit;
}

// Started through a link in another directory, the launcher still finds the
// game and its files: the game itself reports the missing board.
TEST(InstalledLauncher, RunsTheGameThroughALinkFromAnotherDirectory) {
    TemporaryDirectory elsewhere;
    ASSERT_FALSE(elsewhere.path().empty());
    const fs::path link = elsewhere.path() / "gallery";
    // The link's directory holds nothing else, so a launcher that took it for its own directory
    // would not find the game.
    fs::create_symlink(installedPrefix() / "bin/gallery", link);

    process::ChildOptions options;
    // An emulated bus with the board unplugged: no board on any machine.
    options.argv = {(installedPrefix() / "bin/boardsim").string(), "--unplugged", "--",
                    link.string()};
    // The working directory is moved there too, so files found relative to it cannot make the test
    // pass.
    options.workingDirectory = elsewhere.path().string();
    process::ChildProcess game(options);
    const std::optional<process::ExitStatus> status = game.waitForExit(20s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(status->shellStatus(), 1);
    // Both streams are compared whole, so a complaint about a file that was not found would fail
    // the test as well.
    EXPECT_EQ(game.standardOutput(), "Cannot find Kestova Board.\n");
    // The next step, with the installed command for the mouse.
    EXPECT_EQ(game.standardError(),
              "gallery: Plug the board in (USB 16c0:05dc) and start the game again, or play with "
              "the mouse: boardsim --follow-mouse -- gallery\n");
}

}  // namespace
