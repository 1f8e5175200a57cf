#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "process/child_process.h"

namespace screen {

// A private X server (Xvfb) for one test or benchmark, with `screens`
// screens (":N.0", ":N.1", ...) of `width` x `height` x `depth` bits each; the game's 1280 x 720
// full-screen mode exists only on a 1280 x 720 screen. The server picks a free display number
// itself and reports it on its stdout (-displayfd), so parallel tests never collide.
//
// Owns the server process: the destructor stops it (SIGTERM, SIGKILL after
// a few seconds) and reaps it. Construction waits at most `startTimeout`
// for the server to be ready. Use from one thread, the one that made it.
// Failure: running() is false and startError() says why (with the server's
// own output); nothing throws.
class XvfbServer {
public:
    static constexpr int kGameWidth = 1280;
    static constexpr int kGameHeight = 720;

    explicit XvfbServer(std::chrono::milliseconds startTimeout = std::chrono::seconds(10),
                        int width = kGameWidth, int height = kGameHeight, int depth = 24,
                        int screens = 1, const std::vector<std::string>& extraArguments = {});
    ~XvfbServer();

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Started and not seen to have ended since.
    bool running();
    // ":N", the value for DISPLAY; empty when the start failed.
    const std::string& display() const { return display_; }
    int displayNumber() const { return displayNumber_; }
    pid_t pid() const { return process_ ? process_->pid() : -1; }
    const std::string& startError() const { return startError_; }
    // What the server has written to stderr so far (its stdout carries only
    // the display number).
    std::string log() const;

    // Stops the server now (as the destructor would); running() is false after.
    void stop();

private:
    std::unique_ptr<process::ChildProcess> process_;
    std::string display_;
    int displayNumber_ = -1;
    std::string startError_;
};

}  // namespace screen
