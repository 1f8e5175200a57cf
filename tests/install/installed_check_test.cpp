// The installed boardcheck measures the installed emulated board.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "installed_paths.h"
#include "process/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the installed boardcheck under the installed boardsim and expects exit status 0 and the
// exact verdict line. The file and its execute bit are checked first, so a broken installation
// shows up as such.
TEST(InstalledBoardcheck, MeasuresTheInstalledEmulatedBoard) {
    const fs::path boardcheck = installedPrefix() / "bin/boardcheck";
    ASSERT_TRUE(fs::is_regular_file(boardcheck));
    EXPECT_NE(fs::status(boardcheck).permissions() & fs::perms::owner_exec, fs::perms::none);

    process::ChildOptions options;
    // What follows the -- is the command boardsim runs. Full paths keep a copy found through PATH
    // from being tested instead.
    options.argv = {(installedPrefix() / "bin/boardsim").string(), "--", boardcheck.string(),
                    "--seconds", "1"};
    process::ChildProcess check(options);
    // Far longer than the one second of measuring, so only a hang runs into it.
    const std::optional<process::ExitStatus> status = check.waitForExit(30s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(status->shellStatus(), 0) << check.standardOutput() << check.standardError();
    // Healthy; only the flags nobody pressed are not measured.
    EXPECT_NE(check.standardOutput().find("verdict: check (fire, shots enabled)\n"),
              std::string::npos)
        << check.standardOutput();
}

}  // namespace
