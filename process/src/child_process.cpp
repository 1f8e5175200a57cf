#include "process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace process {
namespace {

constexpr int kLowestPassed = 3;
constexpr int kParkedFrom = 200;  // above every child fd a passed descriptor may take
constexpr auto kReapTimeout = std::chrono::seconds(10);

// Why the child could not become the program. It sends this through the
// report pipe, which closes unread when the exec succeeds.
enum class Step : int { PassDescriptors, ChangeDirectory, Exec };
struct Report {
    Step step;
    int error;
};

// Everything the forked child uses, made before fork: after it the child
// allocates nothing and keeps to raw system calls, since the umockdev
// preload wraps write and chdir with locks that another thread of the
// parent may have held.
struct ChildPlan {
    const ChildOptions* options;
    const char* program;
    char* const* argv;
    char* const* envp;
    int input;    // becomes stdin; -1: the parent's
    int output;   // becomes stdout
    int errors;   // becomes stderr
    int* parked;  // one slot per passed descriptor
    int reportFd;
    pid_t parent;
    const std::string* failurePrefix;  // indexed by Step: "exec ARGV0: "
    const char* failureLabel;          // before the prefix, on stderr only
};

void rawWrite(int fd, const char* text) { syscall(SYS_write, fd, text, std::strlen(text)); }

std::string findInPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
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

// The parent's environment with `changes` applied in order.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; entry && *entry; ++entry) result.emplace_back(*entry);
    for (const std::string& change : changes) {
        const std::size_t equals = change.find('=');
        const std::string key = change.substr(0, equals) + "=";
        std::erase_if(result, [&](const std::string& e) { return e.starts_with(key); });
        if (equals != std::string::npos) result.push_back(change);
    }
    return result;
}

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

// Empty when the options can be tried.
std::string invalidOptions(const ChildOptions& options) {
    if (options.argv.empty()) return "no program given";
    if (options.output == ChildOptions::Output::File && options.outputPath.empty())
        return "no output file given";
    for (const auto& [parentFd, childFd] : options.passedDescriptors)
        if (childFd < kLowestPassed || childFd >= kParkedFrom)
            return "a passed descriptor takes a child fd from 3 to 199, not " +
                   std::to_string(childFd);
    return {};
}

// In the child from here on.

[[noreturn]] void failInChild(const ChildPlan& plan, Step step, int error) {
    rawWrite(STDERR_FILENO, plan.failureLabel);
    rawWrite(STDERR_FILENO, plan.failurePrefix[static_cast<int>(step)].c_str());
    rawWrite(STDERR_FILENO, strerror(error));
    rawWrite(STDERR_FILENO, "\n");
    const Report report{step, error};
    syscall(SYS_write, plan.reportFd, &report, sizeof report);
    _exit(127);
}

// Makes `fd` the child's `target`, open across the exec.
void moveTo(int fd, int target) {
    if (fd < 0) return;
    if (fd == target) syscall(SYS_fcntl, fd, F_SETFD, 0);
    else dup2(fd, target);
}

void resetSignals(const ChildOptions& options) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &action, nullptr);
    action.sa_handler = SIG_IGN;
    if (options.ignoreHangup) sigaction(SIGHUP, &action, nullptr);
    for (int sig : options.ignoredSignals) sigaction(sig, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Every descriptor above stderr closes at the exec; until then the report
// pipe and the parked descriptors stay usable.
void closeOthersAtExec() {
    if (syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < 4096; ++fd) syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void becomeProgram(ChildPlan plan) {
    const ChildOptions& options = *plan.options;
    if (options.parentDeathSignal != 0) {
        prctl(PR_SET_PDEATHSIG, options.parentDeathSignal);
        if (getppid() != plan.parent) _exit(127);  // it died before the line above
    }
    if (options.ownProcessGroup) setpgid(0, 0);
    resetSignals(options);

    // Passed descriptors, and the report pipe with them, wait above every
    // fd they may take, so that placing one never overwrites another.
    const auto& passed = options.passedDescriptors;
    if (!passed.empty()) {
        const int parkedReport =
            static_cast<int>(syscall(SYS_fcntl, plan.reportFd, F_DUPFD_CLOEXEC, kParkedFrom));
        if (parkedReport >= 0) plan.reportFd = parkedReport;
    }
    int parkError = 0;
    for (std::size_t i = 0; i < passed.size() && parkError == 0; ++i) {
        plan.parked[i] =
            static_cast<int>(syscall(SYS_fcntl, passed[i].first, F_DUPFD_CLOEXEC, kParkedFrom));
        if (plan.parked[i] < 0) parkError = errno;
    }
    moveTo(plan.input, STDIN_FILENO);
    moveTo(plan.output, STDOUT_FILENO);
    moveTo(plan.errors, STDERR_FILENO);
    if (parkError != 0) failInChild(plan, Step::PassDescriptors, parkError);
    if (options.closeOtherDescriptors) closeOthersAtExec();
    for (std::size_t i = 0; i < passed.size(); ++i)
        if (dup2(plan.parked[i], passed[i].second) < 0)
            failInChild(plan, Step::PassDescriptors, errno);

    if (!options.workingDirectory.empty() &&
        syscall(SYS_chdir, options.workingDirectory.c_str()) != 0)
        failInChild(plan, Step::ChangeDirectory, errno);
    execve(plan.program, plan.argv, plan.envp);
    failInChild(plan, Step::Exec, errno);
}

// In the parent: what the child reported before its exec, if anything.
std::optional<Report> readReport(int fd) {
    Report report{};
    ssize_t got;
    do {
        got = read(fd, &report, sizeof report);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof report)) return std::nullopt;
    return report;
}

}  // namespace

std::string ExitStatus::describe() const {
    return exited ? "exit " + std::to_string(code) : "signal " + std::to_string(signal);
}

// The program, its arguments and environment, and the child's messages,
// made before the fork (the child allocates nothing).
struct ExecPlan {
    explicit ExecPlan(const ChildOptions& options)
        : argvStrings(options.argv),
          program(findInPath(options.argv[0])),
          envStrings(mergedEnvironment(options.environment)),
          argv(pointers(argvStrings)),
          envp(pointers(envStrings)),
          failurePrefix{"cannot pass a descriptor to the child: ",
                        "cannot change to the working directory " + options.workingDirectory + ": ",
                        "exec " + options.argv[0] + ": "},
          parked(options.passedDescriptors.size(), -1) {}

    std::vector<std::string> argvStrings;
    std::string program;
    std::vector<std::string> envStrings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::array<std::string, 3> failurePrefix;  // indexed by Step
    std::vector<int> parked;
};

// The descriptors of a start: the child's ends close in the parent once it
// has forked, the parent's become the ChildProcess's.
struct ChildStreams {
    FdOwner file;               // Output::File: stdout and stderr
    FdOwner outRead, outWrite;  // Output::Capture
    FdOwner errRead, errWrite;  // Output::Capture
    FdOwner inParent, inChild;  // Input::Pipe
    FdOwner null;               // Input::Null
    FdOwner reportRead, reportWrite;

    void closeChildEnds() {
        for (FdOwner* fd : {&outWrite, &errWrite, &inChild, &reportWrite, &null, &file})
            fd->reset();
    }
};

namespace {

bool makePipe(FdOwner& readEnd, FdOwner& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return true;
}

ChildPlan planFor(const ChildOptions& options, ExecPlan& exec, const ChildStreams& streams) {
    const int output = streams.file ? streams.file.get() : streams.outWrite.get();
    const int errors = streams.file ? streams.file.get() : streams.errWrite.get();
    return ChildPlan{&options,
                     exec.program.c_str(),
                     exec.argv.data(),
                     exec.envp.data(),
                     streams.inChild ? streams.inChild.get() : streams.null.get(),
                     output,
                     errors,
                     exec.parked.data(),
                     streams.reportWrite.get(),
                     getpid(),
                     exec.failurePrefix.data(),
                     options.failureLabel.c_str()};
}

}  // namespace

ChildProcess::ChildProcess(const ChildOptions& options) {
    error_ = invalidOptions(options);
    if (!error_.empty()) return;
    ExecPlan exec(options);
    ChildStreams streams;
    if (!openStreams(options, streams)) return;

    const ChildPlan plan = planFor(options, exec, streams);
    const pid_t pid = fork();
    if (pid < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return;
    }
    if (pid == 0) becomeProgram(plan);
    adoptChild(pid, options, streams);
    takeReport(streams.reportRead, exec);
}

bool ChildProcess::openStreams(const ChildOptions& options, ChildStreams& streams) {
    if (options.output == ChildOptions::Output::File) {
        streams.file.reset(
            open(options.outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
        if (!streams.file) {
            error_ = "cannot open " + options.outputPath + ": " + std::strerror(errno);
            return false;
        }
    }
    bool ok = makePipe(streams.reportRead, streams.reportWrite);
    if (ok && options.output == ChildOptions::Output::Capture)
        ok = makePipe(streams.outRead, streams.outWrite) &&
             makePipe(streams.errRead, streams.errWrite);
    if (ok && options.input == ChildOptions::Input::Pipe) {
        int pair[2];
        ok = socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0;
        if (ok) {
            streams.inParent.reset(pair[0]);
            streams.inChild.reset(pair[1]);
        }
    }
    if (ok && options.input == ChildOptions::Input::Null) {
        streams.null.reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
        ok = static_cast<bool>(streams.null);
    }
    if (ok) {
        wakeFd_.reset(eventfd(0, EFD_CLOEXEC));
        ok = static_cast<bool>(wakeFd_);
    }
    if (!ok) error_ = std::string("cannot set up the child's streams: ") + std::strerror(errno);
    return ok;
}

void ChildProcess::adoptChild(pid_t pid, const ChildOptions& options, ChildStreams& streams) {
    pid_ = pid;
    if (options.ownProcessGroup) setpgid(pid, pid);  // both sides, so no race with the kill
    pidFd_.reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    if (pidFd_) fcntl(pidFd_.get(), F_SETFD, FD_CLOEXEC);
    ownGroup_ = options.ownProcessGroup;
    streams.closeChildEnds();
    stdoutFd_ = std::move(streams.outRead);
    stderrFd_ = std::move(streams.errRead);
    stdinFd_ = std::move(streams.inParent);
    stdoutOpen_ = static_cast<bool>(stdoutFd_);
    stderrOpen_ = static_cast<bool>(stderrFd_);
    reader_ = std::thread(&ChildProcess::readerLoop, this);
}

void ChildProcess::takeReport(FdOwner& report, const ExecPlan& exec) {
    const std::optional<Report> failure = readReport(report.get());
    report.reset();
    if (!failure) return;
    error_ = exec.failurePrefix.at(static_cast<std::size_t>(failure->step)) +
             std::strerror(failure->error);
    std::unique_lock lock(mutex_);
    waitForReaping(lock, kReapTimeout);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        std::unique_lock lock(mutex_);
        if (!status_) {
            kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
            waitForReaping(lock, kReapTimeout);
        }
    }
    if (wakeFd_) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(wakeFd_.get(), &one, sizeof one);
    }
    if (reader_.joinable()) reader_.join();
}

void ChildProcess::waitForReaping(std::unique_lock<std::mutex>& lock,
                                  std::chrono::milliseconds timeout) {
    changed_.wait_for(lock, timeout, [&] { return status_.has_value(); });
}

void ChildProcess::readerLoop() {
    char buffer[4096];
    for (;;) {
        bool reaped;
        {
            std::lock_guard lock(mutex_);
            reaped = status_.has_value();
            if (reaped && !stdoutOpen_ && !stderrOpen_) return;
        }
        pollfd fds[4];
        nfds_t count = 0;
        fds[count++] = {wakeFd_.get(), POLLIN, 0};
        const int outIndex = stdoutFd_ ? static_cast<int>(count) : -1;
        if (stdoutFd_) fds[count++] = {stdoutFd_.get(), POLLIN, 0};
        const int errIndex = stderrFd_ ? static_cast<int>(count) : -1;
        if (stderrFd_) fds[count++] = {stderrFd_.get(), POLLIN, 0};
        const int pidIndex = !reaped && pidFd_ ? static_cast<int>(count) : -1;
        if (pidIndex >= 0) fds[count++] = {pidFd_.get(), POLLIN, 0};
        // Without a pidfd the child's end is looked for every 20 ms.
        const int timeout = !reaped && !pidFd_ ? 20 : -1;
        if (poll(fds, count, timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;

        auto drain = [&](int index, FdOwner& fd, std::string ChildProcess::*text,
                         bool ChildProcess::*open) {
            if (index < 0 || !fds[index].revents) return;
            const ssize_t n = read(fd.get(), buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
            std::lock_guard lock(mutex_);
            if (n > 0) {
                (this->*text).append(buffer, static_cast<std::size_t>(n));
            } else {
                fd.reset();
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

std::optional<ExitStatus> ChildProcess::stop(int signal, std::chrono::milliseconds grace) {
    if (pid_ <= 0) return std::nullopt;
    std::unique_lock lock(mutex_);
    if (!status_) {
        kill(pid_, signal);  // not reaped, so still this child's pid
        waitForReaping(lock, grace);
    }
    if (!status_) {
        kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
        waitForReaping(lock, kReapTimeout);
    }
    return status_;
}

std::string ChildProcess::standardOutput() const {
    std::lock_guard lock(mutex_);
    return stdout_;
}

std::string ChildProcess::standardError() const {
    std::lock_guard lock(mutex_);
    return stderr_;
}

bool ChildProcess::waitForOutput(std::string_view text, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return stdout_.find(text) != std::string::npos || !stdoutOpen_;
    }) && stdout_.find(text) != std::string::npos;
}

bool ChildProcess::waitForErrorOutput(std::string_view text,
                                      std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return stderr_.find(text) != std::string::npos || !stderrOpen_;
    }) && stderr_.find(text) != std::string::npos;
}

bool ChildProcess::writeInput(std::string_view text) {
    if (!stdinFd_) return false;
    while (!text.empty()) {
        const ssize_t n = send(stdinFd_.get(), text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void ChildProcess::closeInput() { stdinFd_.reset(); }

}  // namespace process
