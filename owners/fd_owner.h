#pragma once

#include <unistd.h>

#include <utility>

// A file descriptor that is closed when its owner goes: copies are
// impossible, a move hands it on, an empty owner (-1) closes nothing,
// reset() closes early and release() gives it away unclosed.
class FdOwner {
public:
    FdOwner() = default;
    explicit FdOwner(int fd) : fd_(fd) {}
    ~FdOwner() { reset(); }
    FdOwner(FdOwner&& other) noexcept : fd_(other.release()) {}
    FdOwner& operator=(FdOwner&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    FdOwner(const FdOwner&) = delete;
    FdOwner& operator=(const FdOwner&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        const int old = std::exchange(fd_, fd);
        if (old >= 0) ::close(old);
    }

private:
    int fd_ = -1;
};
