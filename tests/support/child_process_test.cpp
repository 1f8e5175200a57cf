/*
 * Runs real child processes, mostly short sh scripts, through ChildProcess and checks what they
 * leave behind: the log file, a pipe, the wait status or the error text. The fixture gives each
 * test a log path and removes the file afterwards. The cases go from a normal run, through a
 * passed descriptor and failed starts, to a forced kill.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace screen {
namespace {

using namespace std::chrono_literals;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ChildProcessTest : public ::testing::Test {
protected:
    // The pid keeps test processes that run side by side from sharing a log.
    std::filesystem::path output = std::filesystem::path(::testing::TempDir()) /
                                   ("child_process_test_" + std::to_string(::getpid()) + ".log");
    void TearDown() override { std::filesystem::remove(output); }
};

TEST_F(ChildProcessTest, RunsWithChangedEnvironmentAndCapturesOutputAndStatus)
{
    ::setenv("SCREEN_TEST_GONE", "parent", 1);
    ChildOptions options;
    // ${NAME-unset} gives "unset" for a removed variable but an empty text for an empty one, so
    // the test sees a real removal.
    options.argv = {"sh", "-c", "echo \"$SCREEN_TEST_SET|${SCREEN_TEST_GONE-unset}\"; echo oops >&2; exit 3"};
    options.environment = {"SCREEN_TEST_SET=child", "SCREEN_TEST_GONE"};
    options.outputPath = output.string();
    ChildProcess child(options);
    ASSERT_TRUE(child.started()) << child.error();

    const std::optional<int> status = child.waitForExit(10s);
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 3);
    EXPECT_FALSE(child.running());
    EXPECT_EQ(readFile(output), "child|unset\noops\n");
    ::unsetenv("SCREEN_TEST_GONE");
}

TEST_F(ChildProcessTest, PassesADescriptorUnderTheAskedNumber)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ChildOptions options;
    options.argv = {"sh", "-c", "echo through-fd-5 >&5"};
    options.passedDescriptors = {{pipeFds[1], 5}};
    ChildProcess child(options);
    ::close(pipeFds[1]);
    ASSERT_TRUE(child.started()) << child.error();
    // With the parent's write end closed and the child gone, the read below ends even if nothing
    // was written.
    ASSERT_TRUE(child.waitForExit(10s));
    char text[64] = {};
    const ssize_t got = ::read(pipeFds[0], text, sizeof text - 1);
    ::close(pipeFds[0]);
    EXPECT_EQ(std::string(text, got > 0 ? static_cast<std::size_t>(got) : 0), "through-fd-5\n");
}

TEST_F(ChildProcessTest, AProgramThatCannotRunIsReported)
{
    ChildOptions missing;
    missing.argv = {"screen-harness-no-such-program"};
    EXPECT_FALSE(ChildProcess(missing).started());

    ChildOptions notExecutable;
    // The slash skips the PATH search, so this failure comes from execve through the report pipe,
    // unlike the one above.
    notExecutable.argv = {"/dev/null"};
    ChildProcess child(notExecutable);
    EXPECT_NE(child.error().find("/dev/null"), std::string::npos) << child.error();
    EXPECT_FALSE(child.running());
}

TEST_F(ChildProcessTest, StopKillsAChildThatIgnoresTheFirstSignal)
{
    ChildOptions options;
    // An ignored signal stays ignored across exec, so sleep ignores SIGTERM too. The echo follows
    // the trap, so text in the log shows that the trap is in place.
    options.argv = {"sh", "-c", "trap '' TERM; echo ready; exec sleep 30"};
    options.outputPath = output.string();
    ChildProcess child(options);
    ASSERT_TRUE(child.started()) << child.error();
    for (int i = 0; i < 500 && readFile(output).empty(); ++i) {
        std::this_thread::sleep_for(10ms); // until the trap is set
    }
    EXPECT_FALSE(child.waitForExit(50ms));

    const std::optional<int> status = child.stop(SIGTERM, 200ms);
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), SIGKILL);
    EXPECT_FALSE(child.running());
}

} // namespace
} // namespace screen
