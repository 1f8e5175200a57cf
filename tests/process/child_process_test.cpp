// A spawned program: what it inherits and is passed, where its output and
// environment come from, how it is stopped, and how a program that cannot
// run is reported.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "process/child_process.h"

namespace {

using namespace std::chrono_literals;
using process::ChildOptions;
using process::ChildProcess;

std::string exitedWith(int code) { return "exit " + std::to_string(code); }
std::string killedBy(int signal) { return "signal " + std::to_string(signal); }

// A pipe of the test; both ends close with it.
class Pipe {
public:
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) readEnd = fds[0], writeEnd = fds[1];
    }
    ~Pipe() {
        closeWriteEnd();
        if (readEnd >= 0) close(readEnd);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void closeWriteEnd() {
        if (writeEnd >= 0) close(writeEnd);
        writeEnd = -1;
    }
    // What /proc shows for either end: "pipe:[INODE]".
    std::string name() const {
        struct stat info {};
        fstat(readEnd, &info);
        return "pipe:[" + std::to_string(info.st_ino) + "]";
    }
    // Everything written until every write end has closed; nothing if that
    // takes longer than `timeout`.
    std::optional<std::string> readToEnd(std::chrono::milliseconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string text;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{readEnd, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[256];
            const ssize_t got = read(readEnd, chunk, sizeof chunk);
            if (got <= 0) return text;
            text.append(chunk, static_cast<std::size_t>(got));
        }
    }

    int readEnd = -1;
    int writeEnd = -1;
};

TEST(ChildProcess, InheritsNoDescriptorBeyondItsStreamsUnlessTold) {
    const int inheritable = dup(STDERR_FILENO);  // no FD_CLOEXEC, like the preload's sockets
    ASSERT_GE(inheritable, 3);
    for (bool closeOthers : {true, false}) {
        ChildOptions options;
        options.argv = {"sh", "-c", "ls /proc/$$/fd"};
        options.closeOtherDescriptors = closeOthers;
        ChildProcess child(options);
        ASSERT_TRUE(child.waitForExit(10s));
        const std::string listed = child.standardOutput();
        const bool found =
            ("\n" + listed).find("\n" + std::to_string(inheritable) + "\n") != std::string::npos;
        EXPECT_EQ(found, !closeOthers) << listed;
    }
    close(inheritable);
}

// The parent's end is close-on-exec, as Xvfb's -displayfd pipe is.
TEST(ChildProcess, PassesADescriptorUnderTheAskedNumber) {
    for (bool closeOthers : {true, false}) {
        SCOPED_TRACE(closeOthers ? "other descriptors closed" : "other descriptors inherited");
        Pipe pipe;
        ChildOptions options;
        options.argv = {"sh", "-c", "echo through-fd-5 >&5"};
        options.passedDescriptors = {{pipe.writeEnd, 5}};
        options.closeOtherDescriptors = closeOthers;
        ChildProcess child(options);
        pipe.closeWriteEnd();
        ASSERT_TRUE(child.started() && child.error().empty()) << child.error();
        ASSERT_TRUE(child.waitForExit(10s));
        EXPECT_EQ(pipe.readToEnd(10s).value_or("(no end)"), "through-fd-5\n");
    }
}

TEST(ChildProcess, PassedDescriptorsMayTakeEachOthersNumbers) {
    Pipe first;
    Pipe second;
    ChildOptions options;
    const std::string fds = "/proc/$$/fd/";
    options.argv = {"sh", "-c",
                    "readlink " + fds + std::to_string(second.writeEnd) + " " + fds +
                        std::to_string(first.writeEnd)};
    options.passedDescriptors = {{first.writeEnd, second.writeEnd},
                                 {second.writeEnd, first.writeEnd}};
    ChildProcess child(options);
    ASSERT_TRUE(child.waitForExit(10s));
    EXPECT_EQ(child.standardOutput(), first.name() + "\n" + second.name() + "\n")
        << child.standardError();
}

class ChildOutputFile : public testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path); }

    std::string contents() const {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) /
                                       ("child_process_test_" + std::to_string(getpid()) + ".log");
};

// The changes apply in order: a bare name removes, "NAME=" sets it empty.
TEST_F(ChildOutputFile, TakesBothStreamsAppendedAndRunsWithTheEnvironmentChanged) {
    std::ofstream(path) << "earlier\n";
    setenv("CHILD_TEST_GONE", "parent", 1);
    setenv("CHILD_TEST_EMPTY", "parent", 1);
    ChildOptions options;
    options.argv = {
        "sh", "-c",
        "echo \"${CHILD_TEST_SET-unset}|${CHILD_TEST_GONE-unset}|${CHILD_TEST_EMPTY-unset}|"
        "${CHILD_TEST_LATE-unset}\"; echo oops >&2; exit 3"};
    options.environment = {"CHILD_TEST_SET=child", "CHILD_TEST_GONE",
                           "CHILD_TEST_EMPTY=", "CHILD_TEST_LATE=x", "CHILD_TEST_LATE"};
    options.output = ChildOptions::Output::File;
    options.outputPath = path.string();
    ChildProcess child(options);
    unsetenv("CHILD_TEST_GONE");
    unsetenv("CHILD_TEST_EMPTY");
    ASSERT_TRUE(child.started() && child.error().empty()) << child.error();

    const auto status = child.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), exitedWith(3));
    EXPECT_FALSE(child.running());
    EXPECT_EQ(contents(), "earlier\nchild|unset||unset\noops\n");
    EXPECT_EQ(child.standardOutput() + child.standardError(), "");
}

// Each child also holds a passed pipe, as a grandchild would: the pipe ends
// only when every process that holds it has gone.
TEST(ChildProcess, StopSignalsAndKillsTheGroupWhenTheSignalIsIgnored) {
    struct Case {
        const char* script;
        std::chrono::milliseconds grace;
        std::string ending;
    };
    for (const Case& c :
         {Case{"echo ready; exec sleep 30", 10s, killedBy(SIGTERM)},
          Case{"trap 'exit 4' TERM; echo ready; while :; do sleep 0.05; done", 10s, exitedWith(4)},
          Case{"trap '' TERM; echo ready; exec sleep 30", 200ms, killedBy(SIGKILL)},
          Case{"trap '' TERM; sleep 30 & echo ready; wait", 200ms, killedBy(SIGKILL)}}) {
        SCOPED_TRACE(c.script);
        Pipe held;
        ChildOptions options;
        options.argv = {"sh", "-c", c.script};
        options.passedDescriptors = {{held.writeEnd, 5}};
        ChildProcess child(options);
        held.closeWriteEnd();
        ASSERT_TRUE(child.waitForOutput("ready", 10s)) << child.standardError();  // the trap is set
        EXPECT_FALSE(child.waitForExit(50ms));

        const auto status = child.stop(SIGTERM, c.grace);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->describe(), c.ending);
        EXPECT_FALSE(child.running());
        EXPECT_EQ(held.readToEnd(10s).value_or("(no end)"), "")
            << "a process of the child's group still runs";
    }

    ChildOptions ended;
    ended.argv = {"sh", "-c", "exit 5"};
    ChildProcess child(ended);
    ASSERT_TRUE(child.waitForExit(10s));
    const auto status = child.stop(SIGTERM, 0ms);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), exitedWith(5));
}

TEST(ChildProcess, ParentDeathSignalComesWhenTheSpawningThreadEnds) {
    for (int deathSignal : {SIGTERM, 0}) {
        SCOPED_TRACE(deathSignal);
        std::unique_ptr<ChildProcess> child;
        std::thread([&] {
            ChildOptions options;
            options.argv = {"sleep", "30"};
            options.parentDeathSignal = deathSignal;
            child = std::make_unique<ChildProcess>(options);
        }).join();
        ASSERT_TRUE(child->started()) << child->error();
        if (deathSignal != 0) {
            const auto status = child->waitForExit(10s);
            ASSERT_TRUE(status);
            EXPECT_EQ(status->describe(), killedBy(deathSignal));
        } else {
            EXPECT_FALSE(child->waitForExit(300ms))
                << "ended without a parent-death signal asked for";
        }
    }
}

struct Unrunnable {
    const char* what;
    std::function<void(ChildOptions&)> setUp;
    std::string error;  // the start of error()
};

// The child is forked but cannot become the program: it says why on its
// stderr, error() says the same, and it has been reaped when the
// constructor returns.
TEST(ChildProcess, AChildThatCannotBecomeTheProgramIsReported) {
    // High enough that the pipes made for the child do not take it.
    const int closedFd = 150;
    ASSERT_EQ(fcntl(closedFd, F_GETFD), -1);
    const Unrunnable cases[] = {
        {"a program not in PATH", [](ChildOptions& o) { o.argv = {"boardemu-no-such-program"}; },
         "exec boardemu-no-such-program: No such file or directory"},
        {"a file that cannot run", [](ChildOptions& o) { o.argv = {"/dev/null"}; },
         "exec /dev/null: Permission denied"},
        {"no working directory",
         [](ChildOptions& o) {
             o.argv = {"true"};
             o.workingDirectory = "/nonexistent/boardemu";
         },
         "cannot change to the working directory /nonexistent/boardemu: No such file or directory"},
        {"a passed descriptor that is not open",
         [&](ChildOptions& o) {
             o.argv = {"true"};
             o.passedDescriptors = {{closedFd, 5}};
         },
         "cannot pass a descriptor to the child: Bad file descriptor"},
    };
    for (const Unrunnable& c : cases) {
        SCOPED_TRACE(c.what);
        ChildOptions options;
        c.setUp(options);
        ChildProcess child(options);
        EXPECT_TRUE(child.started());
        EXPECT_EQ(child.error(), c.error);
        EXPECT_FALSE(child.running());
        const auto status = child.waitForExit(10s);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->describe(), exitedWith(127));
        EXPECT_EQ(child.standardError(), c.error + "\n");
    }
}

// Nothing is forked: started() is false, and waits and stop answer at once.
TEST(ChildProcess, OptionsOrStreamsThatFailLeaveNothingStarted) {
    const Unrunnable cases[] = {
        {"no program", [](ChildOptions&) {}, "no program given"},
        {"an output file without a path",
         [](ChildOptions& o) {
             o.argv = {"true"};
             o.output = ChildOptions::Output::File;
         },
         "no output file given"},
        {"an output file that cannot be made",
         [](ChildOptions& o) {
             o.argv = {"true"};
             o.output = ChildOptions::Output::File;
             o.outputPath = "/nonexistent/boardemu/log";
         },
         "cannot open /nonexistent/boardemu/log: No such file or directory"},
        {"a descriptor passed onto stderr",
         [](ChildOptions& o) {
             o.argv = {"true"};
             o.passedDescriptors = {{STDOUT_FILENO, STDERR_FILENO}};
         },
         "a passed descriptor takes a child fd from 3 to 199, not 2"},
        {"a descriptor passed too high",
         [](ChildOptions& o) {
             o.argv = {"true"};
             o.passedDescriptors = {{STDOUT_FILENO, 200}};
         },
         "a passed descriptor takes a child fd from 3 to 199, not 200"},
    };
    for (const Unrunnable& c : cases) {
        SCOPED_TRACE(c.what);
        ChildOptions options;
        c.setUp(options);
        ChildProcess child(options);
        EXPECT_FALSE(child.started());
        EXPECT_EQ(child.error(), c.error);
        EXPECT_FALSE(child.running());
        EXPECT_FALSE(child.waitForExit(10s));
        EXPECT_FALSE(child.stop(SIGTERM, 10s));
    }
}

}  // namespace
