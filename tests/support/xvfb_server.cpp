#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace screen {

namespace {

constexpr int kDisplayFdInChild = 3;

// Reads the display number line from `fd` until `deadline`. Empty on EOF
// (the server died) or time-out; `why` tells which.
std::string readDisplayLine(int fd, std::chrono::steady_clock::time_point deadline, std::string& why)
{
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            why = "Xvfb did not report a display within the start-up time";
            return {};
        }
        pollfd waitFor{fd, POLLIN, 0};
        const int ready = ::poll(&waitFor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            continue; // the deadline check above ends the wait
        }
        char chunk[32];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            why = "Xvfb ended before reporting a display";
            return {};
        }
        line.append(chunk, static_cast<std::size_t>(got));
        if (line.find('\n') != std::string::npos) {
            return line.substr(0, line.find('\n'));
        }
    }
}

std::string makeLogFile()
{
    std::string path = "/tmp/screen-harness-xvfb-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    return path;
}

} // namespace

XvfbServer::XvfbServer(std::chrono::milliseconds startTimeout, int width, int height)
    : logPath_(makeLogFile())
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        startError_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const std::string screenSize = std::to_string(width) + "x" + std::to_string(height) + "x24";
    boardemu::ChildOptions options;
    options.argv = {"Xvfb", "-displayfd", std::to_string(kDisplayFdInChild), "-screen", "0", screenSize,
                    "-nolisten", "tcp", "-noreset"};
    options.output = boardemu::ChildOptions::Output::File;
    options.outputPath = logPath_;
    options.passedDescriptors = {{pipeFds[1], kDisplayFdInChild}};
    // A test killed by its time-out takes its server with it.
    options.parentDeathSignal = SIGTERM;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    process_ = std::make_unique<boardemu::ChildProcess>(options);
    ::close(pipeFds[1]); // from here on only the server holds the writing end
    if (!process_->started() || !process_->error().empty()) {
        startError_ = "cannot start Xvfb: " + process_->error();
        ::close(pipeFds[0]);
        return;
    }
    std::string why;
    const std::string line = readDisplayLine(pipeFds[0], deadline, why);
    ::close(pipeFds[0]);
    char* end = nullptr;
    const long number = std::strtol(line.c_str(), &end, 10);
    if (line.empty() || end == line.c_str() || number < 0) {
        startError_ = (why.empty() ? "Xvfb reported no display number" : why) + "; its output:\n" + log();
        process_->stop(SIGKILL, std::chrono::seconds(1));
        return;
    }
    displayNumber_ = static_cast<int>(number);
    display_ = ":" + std::to_string(displayNumber_);
}

XvfbServer::~XvfbServer()
{
    stop();
    if (!logPath_.empty()) {
        ::unlink(logPath_.c_str());
    }
}

bool XvfbServer::running()
{
    return process_ && !display_.empty() && process_->running();
}

void XvfbServer::stop()
{
    if (process_) {
        process_->stop(SIGTERM, std::chrono::seconds(3));
    }
}

std::string XvfbServer::log() const
{
    std::ifstream file(logPath_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace screen
