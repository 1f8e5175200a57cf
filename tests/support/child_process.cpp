/*
 * Starts a program with fork and exec, then watches, stops and reaps it. The constructor finds the
 * program and builds the argument and environment arrays before the fork. The child sets up
 * signals and descriptors and calls execve, and a close-on-exec pipe tells the constructor whether
 * that worked. Afterwards running(), waitForExit(), stop() and the destructor go through reap(),
 * which alone fills status_ and so keeps a reaped pid from being waited for or signalled again.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace screen {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(2);
constexpr int kHighDescriptor = 200; // child descriptors are parked above this first
constexpr std::size_t kMostPassed = 16;

// Tries the PATH entries in turn and answers the first executable match, or an empty string. With
// "/usr/bin:/bin" the first entry ends at 8, the second runs from 9 to 13, and start = 14 then
// passes the size and ends the loop.
std::string findProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        const std::string candidate = directories.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Leaves out each inherited entry that a change names, then adds the changes that hold a '='. A
// bare name is thus dropped and not put back.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string existing = *entry;
        const std::string name = existing.substr(0, existing.find('='));
        bool changed = false;
        for (const std::string& change : changes) {
            changed = changed || change.substr(0, change.find('=')) == name;
        }
        if (!changed) {
            result.push_back(existing);
        }
    }
    for (const std::string& change : changes) {
        if (change.find('=') != std::string::npos) {
            result.push_back(change);
        }
    }
    return result;
}

// The pointers lead into `strings`, which must outlive them and stay unchanged. The closing null
// is the end mark execve needs.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Helpers for the forked child: only async-signal-safe calls.
[[noreturn]] void reportAndExit(int reportFd)
{
    const int error = errno;
    if (::write(reportFd, &error, sizeof error) < 0) {
        // Nothing left to tell the parent with; the exit status says enough.
    }
    ::_exit(127);
}

// Makes `fd` available as `target` across exec.
bool moveTo(int fd, int target)
{
    // dup2 of a descriptor onto itself would leave close-on-exec set, so that case clears the flag
    // by hand.
    return fd == target ? ::fcntl(target, F_SETFD, 0) == 0 : ::dup2(fd, target) == target;
}

// Runs in the forked child. Never returns.
[[noreturn]] void becomeProgram(const char* program, char* const* argv, char* const* envp, const char* output,
                                const std::vector<std::pair<int, int>>& passed, int reportFd, pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before prctl() took effect triggers no signal; the changed parent pid
    // gives it away.
    if (::getppid() != parent) {
        ::_exit(127);
    }
    // The blocked mask and ignored signals both survive exec, so they are reset here for the new
    // program.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) {
        ::signal(s, SIG_DFL);
    }
    // Park the report pipe and the passed descriptors out of the way of the
    // low numbers that are about to be filled.
    reportFd = ::fcntl(reportFd, F_DUPFD_CLOEXEC, kHighDescriptor);
    int parked[kMostPassed];
    for (std::size_t i = 0; i < passed.size(); ++i) {
        // All sources are copied before a target is filled: with {5, 6} and {6, 5}, moving
        // directly would overwrite 6 before it was read.
        parked[i] = ::fcntl(passed[i].first, F_DUPFD_CLOEXEC, kHighDescriptor);
        if (parked[i] < 0) {
            reportAndExit(reportFd);
        }
    }
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int sink = output[0] != '\0' ? ::open(output, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)
                                        : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (input < 0 || sink < 0 || !moveTo(input, 0) || !moveTo(sink, 1) || !moveTo(sink, 2)) {
        reportAndExit(reportFd);
    }
    for (std::size_t i = 0; i < passed.size(); ++i) {
        if (!moveTo(parked[i], passed[i].second)) {
            reportAndExit(reportFd);
        }
    }
    ::execve(program, argv, envp);
    reportAndExit(reportFd);
}

} // namespace

ChildProcess::ChildProcess(const ChildOptions& options)
{
    if (options.argv.empty()) {
        error_ = "no program given";
        return;
    }
    if (options.passedDescriptors.size() > kMostPassed) {
        error_ = "too many passed descriptors";
        return;
    }
    const std::string program = findProgram(options.argv[0]);
    if (program.empty()) {
        error_ = options.argv[0] + ": not found in PATH";
        return;
    }
    std::vector<std::string> argvStrings = options.argv;
    std::vector<std::string> envStrings = mergedEnvironment(options.environment);
    const std::vector<char*> argv = pointersTo(argvStrings);
    const std::vector<char*> envp = pointersTo(envStrings);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        becomeProgram(program.c_str(), argv.data(), envp.data(), options.outputPath.c_str(),
                      options.passedDescriptors, report[1], parent);
    }
    ::close(report[1]);
    if (pid < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        ::close(report[0]);
        return;
    }
    pid_ = pid;
    // The report pipe closes on a successful exec; otherwise it carries errno.
    int childError = 0;
    // Zero bytes mean end of file. The parent's own write end had to be closed first, or this read
    // would never see that end.
    ssize_t got = 0;
    do {
        got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childError)) {
        error_ = program + ": " + std::strerror(childError);
        reap(true);
    }
}

ChildProcess::~ChildProcess()
{
    stop(SIGTERM, std::chrono::seconds(3));
}

// Answers true when nothing is left to wait for, including a child never started. With `block`
// false, waitpid answers 0 for a child still running, and this answers false.
bool ChildProcess::reap(bool block)
{
    if (pid_ <= 0 || status_) {
        return true;
    }
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid_) {
        status_ = status;
        return true;
    }
    if (result < 0) {
        status_ = -1; // not our child any more: nothing left to reap
        return true;
    }
    return false;
}

bool ChildProcess::running()
{
    return started() && !reap(false);
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (!started()) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The check comes before the deadline test, so a zero timeout still notices a child that has
    // ended.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return status_;
}

std::optional<int> ChildProcess::stop(int signal, std::chrono::milliseconds grace)
{
    // Until it is reaped, an ended child keeps its pid, so after this check kill() cannot hit an
    // unrelated process that got the same number.
    if (!started() || reap(false)) {
        return status_;
    }
    ::kill(pid_, signal);
    if (waitForExit(grace)) {
        return status_;
    }
    ::kill(pid_, SIGKILL);
    reap(true); // SIGKILL cannot be refused: this returns at once
    return status_;
}

} // namespace screen
