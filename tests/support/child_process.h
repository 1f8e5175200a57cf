#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace screen {

struct ChildOptions {
    std::vector<std::string> argv; // argv[0] is looked up in PATH unless it holds a '/'
    // Changes to the parent's environment: "NAME=VALUE" sets NAME, a bare
    // "NAME" removes it.
    std::vector<std::string> environment;
    // File that receives the child's stdout and stderr (created or appended
    // to); empty means /dev/null. Standard input is always /dev/null.
    std::string outputPath;
    // Open descriptors of the parent handed to the child: {parent fd, child fd},
    // at most 16, child numbers from 3 to 199.
    std::vector<std::pair<int, int>> passedDescriptors;
};

// One running program, owned by this object. The destructor stops it
// (SIGTERM, then SIGKILL after a grace period) and reaps it, so no child is
// left running or a zombie; the child also gets SIGTERM if the spawning
// thread dies first. Not copyable. Use from one thread, the one that
// spawned it (normally the test's main thread).
// Failure to start: running() is false and error() says why; nothing throws.
class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // True until the child has been seen to end (reaped).
    bool running();
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }

    // Waits at most `timeout` for the child to end; answers its wait status
    // (see WIFEXITED etc.), or nothing if it is still running.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

    // Sends `signal`, waits at most `grace` for the end, then kills and
    // reaps. Answers the wait status. Does nothing for a child already reaped.
    std::optional<int> stop(int signal, std::chrono::milliseconds grace);

    // Wait status once the child has been reaped.
    std::optional<int> exitStatus() const { return status_; }

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string error_;
};

} // namespace screen
