// The game as the desktop's menu starts it, with no board: the Exec line of
// its entry (Terminal=false, so no console) shows why it cannot play in a
// window, which waits for the player to close it; in a terminal it prints
// the failure line and, on standard error, what to do next.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process/child_process.h"
#include "support/x_connection.h"
#include "support/x_input.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

// The entry's Exec line as words, its program replaced by the built game.
std::vector<std::string> execLine() {
    std::ifstream entry(DESKTOP_ENTRY);
    std::string line;
    while (std::getline(entry, line)) {
        if (line.rfind("Exec=", 0) != 0) continue;
        std::istringstream words(line.substr(5));
        std::vector<std::string> argv;
        for (std::string word; words >> word;) argv.push_back(word);
        if (!argv.empty() && argv.front() == "gallery") argv.front() = GALLERY_PROGRAM;
        return argv;
    }
    return {};
}

// Started with no board: nothing emulates one, and this machine has no USB.
// `leakChecked` false: under AddressSanitizer, the game's leak check is off.
// The message window is GTK's (through Allegro's native dialog), which
// leaves fontconfig's and D-Bus's caches and blocks of its own unfreed at
// exit, in stacks that name no caller a suppression could match; every
// other test runs the game's own code under the check.
std::unique_ptr<process::ChildProcess> startGame(const std::vector<std::string>& argv,
                                                 const std::string& display,
                                                 bool leakChecked = true) {
    process::ChildOptions options;
    options.argv = argv;
    options.environment = {"DISPLAY=" + display};
    if (const char* asan = std::getenv("ASAN_OPTIONS"); asan != nullptr && !leakChecked)
        options.environment.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    options.workingDirectory = GALLERY_ASSET_DIR;
    return std::make_unique<process::ChildProcess>(options);
}

void expectFailureAndNextStep(process::ChildProcess& game) {
    EXPECT_EQ(game.standardOutput(), "Cannot find Kestova Board.\n");
    const std::string errors = game.standardError();
    EXPECT_EQ(errors.rfind("gallery: Plug the board in", 0), 0u) << errors;
    EXPECT_NE(errors.find("boardsim --follow-mouse -- ./gallery"), std::string::npos) << errors;
}

TEST(MenuEntry, WithoutABoardShowsWhyInAWindowUntilItIsClosed) {
    const std::vector<std::string> argv = execLine();
    ASSERT_FALSE(argv.empty()) << DESKTOP_ENTRY << " has no Exec line";
    ASSERT_EQ(argv.front(), GALLERY_PROGRAM) << "the entry does not start gallery";
    screen::XvfbServer server;
    ASSERT_TRUE(server.running()) << server.startError();
    screen::XConnection x(server.display());
    ASSERT_TRUE(x.isOpen());

    auto game = startGame(argv, server.display(), false);
    ASSERT_TRUE(game->started()) << game->error();
    const std::optional<screen::WindowInfo> message =
        screen::waitForViewableWindow(x, 10s, "Gallery");
    ASSERT_TRUE(message) << "no message window; stderr: " << game->standardError();
    // It waits for the player.
    EXPECT_FALSE(game->waitForExit(1s)) << "the game ended with its message still up";
    ASSERT_TRUE(screen::requestWindowClose(x, message->id));
    const std::optional<process::ExitStatus> status = game->waitForExit(10s);
    ASSERT_TRUE(status) << "still running after its message was closed";
    EXPECT_EQ(status->shellStatus(), 1);
    EXPECT_EQ(game->standardOutput(), "Cannot find Kestova Board.\n");
    EXPECT_NE(game->standardError().find("gallery: Plug the board in"), std::string::npos)
        << game->standardError();
}

// From a terminal: no window, the failure line as always, and the next step.
TEST(MenuEntry, InATerminalTheGameSaysWhatToDoNext) {
    screen::XvfbServer server;
    ASSERT_TRUE(server.running()) << server.startError();
    auto game = startGame({GALLERY_PROGRAM}, server.display());
    ASSERT_TRUE(game->started()) << game->error();
    const std::optional<process::ExitStatus> status = game->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->shellStatus(), 1);
    expectFailureAndNextStep(*game);
}

}  // namespace
