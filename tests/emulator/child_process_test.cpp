// What a spawned program inherits.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "boardemu/child_process.h"

namespace {

using namespace std::chrono_literals;

TEST(ChildProcess, InheritsNoDescriptorBeyondItsStreamsUnlessTold) {
    const int inheritable = dup(STDERR_FILENO);  // no FD_CLOEXEC, like the preload's sockets
    // dup takes the lowest free number, so 3 or more means streams 0 to 2 are open.
    ASSERT_GE(inheritable, 3);
    // The false round proves that the listing can show the descriptor at all.
    for (bool closeOthers : {true, false}) {
        boardemu::ChildOptions options;
        options.argv = {"sh", "-c", "ls /proc/$$/fd"};
        options.closeOtherDescriptors = closeOthers;
        boardemu::ChildProcess child(options);
        ASSERT_TRUE(child.waitForExit(10s));
        const std::string listed = child.standardOutput();
        // Newlines on both sides demand a whole line: 3 must not match 13.
        const bool found = ("\n" + listed).find("\n" + std::to_string(inheritable) + "\n") != std::string::npos;
        EXPECT_EQ(found, !closeOthers) << listed;
    }
    close(inheritable);
}

}  // namespace
