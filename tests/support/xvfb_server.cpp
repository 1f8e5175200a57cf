/*
 * Runs Xvfb as a child process and learns its display from the line it prints. The constructor
 * builds the command, starts the child and waits for that line; only a valid number fills
 * display_, which running() takes as the mark of a successful start. A failure after the launch
 * puts the server's log into startError_ before the child is killed. The destructor goes through
 * stop().
 */
#include "support/xvfb_server.h"

#include <signal.h>

#include <cstdlib>

namespace screen {

XvfbServer::XvfbServer(std::chrono::milliseconds startTimeout, int width, int height, int depth,
                       int screens, const std::vector<std::string>& extraArguments) {
    const std::string screenSize =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    process::ChildOptions options;
    // The server writes the display number it picked, and a line end, to
    // its stdout, then closes it; its messages go to stderr.
    options.argv = {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset"};
    // With the default arguments this adds "-screen 0 1280x720x24".
    for (int screen = 0; screen < screens; ++screen) {
        options.argv.insert(options.argv.end(), {"-screen", std::to_string(screen), screenSize});
    }
    options.argv.insert(options.argv.end(), extraArguments.begin(), extraArguments.end());
    // A test killed by its time-out takes its server with it.
    options.parentDeathSignal = SIGTERM;
    // Taken before the launch, so that the time spent starting the process counts against
    // startTimeout too.
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    process_ = std::make_unique<process::ChildProcess>(options);
    if (!process_->started() || !process_->error().empty()) {
        startError_ = "cannot start Xvfb: " + process_->error();
        return;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!process_->waitForOutput("\n", left)) {
        // The wait fails both on a time-out and when the server ends; the clock tells the two
        // apart.
        const bool late = std::chrono::steady_clock::now() >= deadline;
        startError_ = std::string(late ? "Xvfb did not report a display within the start-up time"
                                       : "Xvfb ended before reporting a display") +
                      "; its output:\n" + log();
        process_->stop(SIGKILL, std::chrono::seconds(1));
        return;
    }
    const std::string line = process_->standardOutput();
    char* end = nullptr;
    const long number = std::strtol(line.c_str(), &end, 10);
    // Accepts only a non-negative number followed directly by the line end: "7\n" gives 7, while
    // "\n" has no digits and "7x\n" stops at the x.
    if (end == line.c_str() || *end != '\n' || number < 0) {
        startError_ = "Xvfb reported no display number; its output:\n" + log();
        process_->stop(SIGKILL, std::chrono::seconds(1));
        return;
    }
    displayNumber_ = static_cast<int>(number);
    display_ = ":" + std::to_string(displayNumber_);
}

XvfbServer::~XvfbServer() { stop(); }

// stop() leaves display_ filled, so after a good start it is the process's own state that decides.
bool XvfbServer::running() { return process_ && !display_.empty() && process_->running(); }

void XvfbServer::stop() {
    if (process_) {
        process_->stop(SIGTERM, std::chrono::seconds(3));
    }
}

std::string XvfbServer::log() const { return process_ ? process_->standardError() : std::string(); }

}  // namespace screen
