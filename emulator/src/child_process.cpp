/*
 * Starts a program with its streams connected as the options ask, collects what it prints and
 * learns how it ended. The constructor prepares strings and descriptors, forks and starts a reader
 * thread, and that thread alone reads the output and reaps the child. It stores text, stream ends
 * and exit status under mutex_ and signals changed_, on which the waiting methods and the
 * destructor sleep. Destruction kills a child that is still running, wakes the reader through
 * wakeFd_ and joins it before closing the descriptors.
 */
#include "boardemu/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace boardemu {
namespace {

// After fork only raw system calls: the umockdev preload wraps write and
// chdir with locks that another thread of the parent may have held.
void rawWrite(int fd, const char* text) { syscall(SYS_write, fd, text, std::strlen(text)); }

// Searches this process's PATH, not one set in the child's environment. When nothing executable is
// found the bare name comes back, so that execve fails and reports the reason.
std::string findInPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // With <= a trailing colon still yields a last, empty entry, and empty entries mean the
    // current directory: "/a::/b" tries /a, . and /b.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return name;
}

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> result;
    for (char** entry = environ; entry && *entry; ++entry) result.emplace_back(*entry);
    for (const std::string& setting : extra) {
        // The key keeps its '=', so that setting "PATH=" does not also remove "PATHEXT=...". Of
        // two settings with the same key the later one wins.
        const std::string key = setting.substr(0, setting.find('=') + 1);
        std::erase_if(result, [&](const std::string& e) { return e.compare(0, key.size(), key) == 0; });
        result.push_back(setting);
    }
    return result;
}

// The pointers lead into the given strings, which must outlive the result and stay unmodified
// until execve. The closing null is the end mark that execve expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

ExitStatus decode(int waitStatus) {
    ExitStatus status;
    if (WIFEXITED(waitStatus)) {
        status.exited = true;
        status.code = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        status.signal = WTERMSIG(waitStatus);
    }
    return status;
}

}  // namespace

std::string ExitStatus::describe() const {
    return exited ? "exit " + std::to_string(code) : "signal " + std::to_string(signal);
}

ChildProcess::ChildProcess(const ChildOptions& options) {
    if (options.argv.empty()) {
        error_ = "no program given";
        return;
    }
    // Everything that allocates is done before the fork: in the child another thread's lock on the
    // heap could stay held for good.
    std::vector<std::string> argvStrings = options.argv;
    std::string program = findInPath(options.argv[0]);
    std::vector<std::string> envStrings = mergedEnvironment(options.environment);
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<char*> envp = pointers(envStrings);
    std::string execFailure = "exec " + options.argv[0] + ": ";

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    int inPair[2] = {-1, -1};
    int nullFd = -1;
    auto closeAll = [&] {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPair[0], inPair[1], nullFd})
            if (fd >= 0) close(fd);
    };
    bool ok = true;
    if (options.output == ChildOptions::Output::Capture)
        ok = pipe2(outPipe, O_CLOEXEC) == 0 && pipe2(errPipe, O_CLOEXEC) == 0;
    // A socket pair rather than a pipe, because writeInput() uses send() with MSG_NOSIGNAL, which
    // works on sockets only.
    if (ok && options.input == ChildOptions::Input::Pipe)
        ok = socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inPair) == 0;
    if (ok && options.input == ChildOptions::Input::Null)
        ok = (nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;
    // wakeFd_ is left out of closeAll; once opened it belongs to the object, and the destructor
    // closes it even when fork fails.
    if (ok) ok = (wakeFd_ = eventfd(0, EFD_CLOEXEC)) >= 0;
    if (!ok) {
        error_ = std::string("cannot set up the child's streams: ") + std::strerror(errno);
        closeAll();
        return;
    }

    const pid_t pid = fork();
    if (pid < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        closeAll();
        return;
    }
    if (pid == 0) {
        if (options.ownProcessGroup) setpgid(0, 0);
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        // Ignored signals and the signal mask survive execve, so both are reset here. The calls
        // for SIGKILL and SIGSTOP fail, which does no harm. SIGHUP must be ignored after this
        // loop, or the loop would undo it.
        for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &action, nullptr);
        if (options.ignoreHangup) {
            action.sa_handler = SIG_IGN;
            sigaction(SIGHUP, &action, nullptr);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // dup2 gives copies without the close-on-exec flag, so these survive execve while the
        // originals do not. It has to come before the closing of everything from 3 up, which takes
        // the originals away.
        if (nullFd >= 0) dup2(nullFd, STDIN_FILENO);
        if (inPair[1] >= 0) dup2(inPair[1], STDIN_FILENO);
        if (outPipe[1] >= 0) dup2(outPipe[1], STDOUT_FILENO);
        if (errPipe[1] >= 0) dup2(errPipe[1], STDERR_FILENO);
        if (options.closeOtherDescriptors && syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
            for (int fd = 3; fd < 4096; ++fd) syscall(SYS_close, fd);
        if (!options.workingDirectory.empty() &&
            syscall(SYS_chdir, options.workingDirectory.c_str()) != 0) {
            rawWrite(STDERR_FILENO, "cannot change to the working directory\n");
            _exit(127);
        }
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve failed. The reason goes to the child's standard error, so with
        // captured output it shows up in standardError(), followed by exit code 127.
        const char* reason = strerror(errno);
        rawWrite(STDERR_FILENO, execFailure.c_str());
        rawWrite(STDERR_FILENO, reason);
        rawWrite(STDERR_FILENO, "\n");
        _exit(127);
    }

    pid_ = pid;
    if (options.ownProcessGroup) setpgid(pid, pid);  // both sides, so no race with the kill
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd_ >= 0) fcntl(pidFd_, F_SETFD, FD_CLOEXEC);
    ownGroup_ = options.ownProcessGroup;
    // The parent must drop its copies of the child's ends: while it held a pipe's write end, the
    // reader would never see the end of that stream.
    for (int* fd : {&outPipe[1], &errPipe[1], &inPair[1], &nullFd}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    stdoutFd_ = outPipe[0];
    stderrFd_ = errPipe[0];
    stdinFd_ = inPair[0];
    stdoutOpen_ = stdoutFd_ >= 0;
    stderrOpen_ = stderrFd_ >= 0;
    // Started last, since the reader uses the descriptors and flags set above.
    reader_ = std::thread(&ChildProcess::readerLoop, this);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        std::unique_lock lock(mutex_);
        if (!status_) {
            // A negative pid signals the whole process group, so the child's own children in it
            // end as well. The reader has to be still running here, because it does the reaping
            // that sets status_.
            kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
            changed_.wait_for(lock, std::chrono::seconds(10), [&] { return status_.has_value(); });
        }
    }
    if (wakeFd_ >= 0) {
        // Needed when the reader would otherwise sleep on, for example because a process that
        // outlived the child still holds a pipe open.
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
    }
    if (reader_.joinable()) reader_.join();
    for (int fd : {stdoutFd_, stderrFd_, stdinFd_, wakeFd_, pidFd_})
        if (fd >= 0) close(fd);
}

void ChildProcess::readerLoop() {
    char buffer[4096];
    for (;;) {
        bool reaped;
        {
            std::lock_guard lock(mutex_);
            reaped = status_.has_value();
            // The child's end alone is not enough to stop: output may still be waiting in the
            // pipes.
            if (reaped && !stdoutOpen_ && !stderrOpen_) return;
        }
        pollfd fds[4];
        nfds_t count = 0;
        fds[count++] = {wakeFd_, POLLIN, 0};
        // Positions in fds shift with what is still open, so they are worked out anew in each
        // round; -1 marks an entry that is not polled.
        const int outIndex = stdoutFd_ >= 0 ? static_cast<int>(count) : -1;
        if (stdoutFd_ >= 0) fds[count++] = {stdoutFd_, POLLIN, 0};
        const int errIndex = stderrFd_ >= 0 ? static_cast<int>(count) : -1;
        if (stderrFd_ >= 0) fds[count++] = {stderrFd_, POLLIN, 0};
        const int pidIndex = !reaped && pidFd_ >= 0 ? static_cast<int>(count) : -1;
        if (pidIndex >= 0) fds[count++] = {pidFd_, POLLIN, 0};
        // Without a pidfd the child's end is looked for every 20 ms.
        const int timeout = !reaped && pidFd_ < 0 ? 20 : -1;
        if (poll(fds, count, timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;

        auto drain = [&](int index, int& fd, std::string ChildProcess::*text, bool ChildProcess::*open) {
            // A hang-up counts as well as data: read then returns the remaining bytes and finally
            // 0, which closes the stream. One read per round is enough, as poll reports leftover
            // data again at once.
            if (index < 0 || !fds[index].revents) return;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
            std::lock_guard lock(mutex_);
            if (n > 0) {
                (this->*text).append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fd);
                fd = -1;
                this->*open = false;
            }
            changed_.notify_all();
        };
        drain(outIndex, stdoutFd_, &ChildProcess::stdout_, &ChildProcess::stdoutOpen_);
        drain(errIndex, stderrFd_, &ChildProcess::stderr_, &ChildProcess::stderrOpen_);

        if (!reaped && (pidIndex < 0 || fds[pidIndex].revents)) {
            int waitStatus = 0;
            if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
                std::lock_guard lock(mutex_);
                status_ = decode(waitStatus);
                changed_.notify_all();
            }
        }
    }
}

bool ChildProcess::running() const {
    std::lock_guard lock(mutex_);
    return pid_ > 0 && !status_;
}

std::optional<ExitStatus> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    std::unique_lock lock(mutex_);
    // Waits for the streams too, so that the collected output is complete. If a stream stays open
    // past the timeout, the status of an ended child is still returned; for a running one the
    // answer is empty.
    changed_.wait_for(lock, timeout, [&] { return status_ && !stdoutOpen_ && !stderrOpen_; });
    return status_;
}

std::optional<ExitStatus> ChildProcess::exitStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

bool ChildProcess::sendSignal(int signal) {
    std::lock_guard lock(mutex_);
    if (pid_ <= 0 || status_) return false;
    // Not reaped yet, so the pid cannot have been reused.
    return kill(pid_, signal) == 0;
}

std::string ChildProcess::standardOutput() const {
    std::lock_guard lock(mutex_);
    return stdout_;
}

std::string ChildProcess::standardError() const {
    std::lock_guard lock(mutex_);
    return stderr_;
}

// Searches everything printed so far, so text that came before the call counts. The end of the
// stream ends the wait early, hence the second search to tell a match from an end or a timeout.
bool ChildProcess::waitForOutput(std::string_view text, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return stdout_.find(text) != std::string::npos || !stdoutOpen_;
    }) && stdout_.find(text) != std::string::npos;
}

bool ChildProcess::waitForErrorOutput(std::string_view text, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return stderr_.find(text) != std::string::npos || !stderrOpen_;
    }) && stderr_.find(text) != std::string::npos;
}

// send may take just part of the text, so the loop goes on with the rest, and it may block while
// the child does not read. After false, some of the text may already have been sent.
bool ChildProcess::writeInput(std::string_view text) {
    if (stdinFd_ < 0) return false;
    while (!text.empty()) {
        const ssize_t n = send(stdinFd_, text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The child reads end of file once it has taken what was sent. Later writeInput() calls answer
// false, and closing again does nothing.
void ChildProcess::closeInput() {
    if (stdinFd_ >= 0) close(stdinFd_);
    stdinFd_ = -1;
}

}  // namespace boardemu
