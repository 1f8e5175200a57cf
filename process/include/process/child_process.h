#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "fd_owner.h"

namespace process {

struct ChildStreams;
struct ExecPlan;

struct ChildOptions {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH unless it holds a '/'
    // Changes to the parent's environment, applied in order: "NAME=VALUE"
    // sets NAME (replacing the parent's), a bare "NAME" removes it.
    std::vector<std::string> environment;
    std::string workingDirectory;  // empty: the parent's
    // stdout and stderr: captured here, the parent's, or both to `outputPath`.
    enum class Output { Capture, Inherit, File } output = Output::Capture;
    std::string outputPath;  // Output::File: created (0644) or appended to
    enum class Input { Null, Pipe, Inherit } input = Input::Null;  // stdin
    // The child ignores SIGHUP: a session leader would otherwise die when a
    // pty node it opened goes away (an unplug closes the pty).
    bool ignoreHangup = true;
    // Signals the child ignores besides: a wrapper passes on the ones it
    // was started with ignored (SIGHUP under nohup).
    std::vector<int> ignoredSignals;
    // The child leads a process group of its own, so that the destructor
    // also ends what it started.
    bool ownProcessGroup = true;
    // The child keeps no descriptor above stderr: the umockdev preload's
    // sockets to the emulator are inheritable, and a copy held by the child
    // would keep the emulator from seeing this process close a device.
    bool closeOtherDescriptors = true;
    // Open descriptors of the parent that the child gets as well, even with
    // closeOtherDescriptors: {parent fd, child fd}, child fds 3 to 199.
    // The parent's stay open and remain its own.
    std::vector<std::pair<int, int>> passedDescriptors;
    // Sent to the child when the thread that constructs the ChildProcess
    // ends (PR_SET_PDEATHSIG); 0: never. A child whose parent is already
    // gone by then exits with 127 at once.
    int parentDeathSignal = 0;
    // Put before the child's own line on stderr when it cannot become the
    // program ("exec NAME: REASON"), so that a wrapper's user sees whose
    // line it is: "boardsim: ".
    std::string failureLabel;
};

struct ExitStatus {
    bool exited = false;  // ended by exit(); `code` holds its status
    int code = 0;
    int signal = 0;  // ended by this signal when !exited
    // Shell convention: the code, or 128 + signal.
    int shellStatus() const { return exited ? code : 128 + signal; }
    std::string describe() const;  // "exit 1", "signal 15"
};

// One program started by this object, which owns it. The child is started
// in the constructor with the timer slack of the calling thread (1 ns under
// a UsbTestbed), stdin, stdout and stderr as asked, all signals at their
// default except SIGHUP and ignoredSignals (see ChildOptions).
//
// The constructor returns once the program runs (its exec succeeded) or the
// child has failed to become it. A child that cannot pass a descriptor,
// change to the working directory or exec prints why ("exec ARGV0: REASON")
// to its stderr and exits with 127; then started() is true, error() holds the
// same words and the child has been reaped (running() is false).
//
// A reader thread of this object collects the captured output and reaps the
// child. The destructor kills the child (its process group when it has one)
// with SIGKILL if it still runs, reaps it and joins the reader, so nothing is
// left behind. Not copyable. Methods may be called from any thread.
// Failure to start (bad options, pipe, output file, fork): started() is false
// and error() says why. Nothing throws.
class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Empty while all went as asked; set only by the constructor.
    const std::string& error() const { return error_; }
    pid_t pid() const { return pid_; }
    // A pidfd of the child: readable once it has ended (for poll loops);
    // -1 when not started. Owned by this object.
    int pidFd() const { return pidFd_.get(); }

    // True until the child has been reaped.
    bool running() const;
    // Waits at most `timeout` for the child to end and, when its output is
    // captured, for both pipes to reach their end (output written by a
    // grandchild that outlives it is not waited for beyond `timeout`).
    // Answers nothing while the child still runs.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    std::optional<ExitStatus> exitStatus() const;

    // kill(2) to the child itself. False when it has been reaped or kill fails.
    bool sendSignal(int signal);
    // Sends `signal` to the child itself and waits at most `grace` for its
    // end; then kills it (its process group when it has one) with SIGKILL
    // and waits for the reaping. Answers how it ended; for a child already
    // reaped only that. Nothing when not started.
    std::optional<ExitStatus> stop(int signal, std::chrono::milliseconds grace);

    // Captured output so far (Output::Capture).
    std::string standardOutput() const;
    std::string standardError() const;
    // Waits until the captured stdout (or stderr) holds `text`, at most
    // `timeout`; false on time-out or when the stream ended without it.
    bool waitForOutput(std::string_view text, std::chrono::milliseconds timeout) const;
    bool waitForErrorOutput(std::string_view text, std::chrono::milliseconds timeout) const;

    // Input::Pipe: writes to the child's stdin (false when it is closed);
    // closeInput sends the end of input.
    bool writeInput(std::string_view text);
    void closeInput();

private:
    // The steps of a start, in order.
    bool openStreams(const ChildOptions& options, ChildStreams& streams);
    void adoptChild(pid_t pid, const ChildOptions& options, ChildStreams& streams);
    void takeReport(FdOwner& report, const ExecPlan& exec);

    void readerLoop();
    // Waits at most `timeout` for the reader to reap the child.
    void waitForReaping(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    bool ownGroup_ = false;
    FdOwner pidFd_;
    FdOwner stdoutFd_;  // read ends, the reader thread's once started
    FdOwner stderrFd_;
    FdOwner stdinFd_;  // write end (Input::Pipe)
    FdOwner wakeFd_;   // eventfd that stops the reader
    std::string error_;
    std::thread reader_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string stdout_;                // guarded by mutex_
    std::string stderr_;                // guarded by mutex_
    bool stdoutOpen_ = false;           // guarded by mutex_
    bool stderrOpen_ = false;           // guarded by mutex_
    std::optional<ExitStatus> status_;  // guarded by mutex_
};

}  // namespace process
