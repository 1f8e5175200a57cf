#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fd_owner.h"

namespace boardsim {

// The FIFO of the control channel, read without blocking. Lines are taken
// whole or not at all: a line longer than kMaxLineLength bytes, a line with
// a NUL byte and a line that its writer left unfinished when it closed are
// dropped with one message each, never echoed. When the last
// writer closes, the FIFO is opened afresh (before the old end is closed, so
// that a writer never meets a FIFO without a reader), so that a closed
// writer does not keep poll reporting a hang-up.
//
// Owning thread only. Not copyable: it owns its descriptor and removes a
// FIFO it created.
class ControlFifo {
public:
    static constexpr std::size_t kMaxLineLength = 4096;

    ControlFifo() = default;
    ControlFifo(const ControlFifo&) = delete;
    ControlFifo& operator=(const ControlFifo&) = delete;
    ~ControlFifo();

    // Creates the FIFO when `path` does not exist. False, with the reason in
    // `error`, when it cannot be made or opened or is not a FIFO.
    bool open(const std::string& path, std::string& error);

    // For poll (POLLIN and POLLHUP); -1 when not open.
    int fd() const { return readFd_.get(); }

    // Reads what is there and answers the complete lines (without their
    // line ends); adds why to `problems` for each line dropped.
    std::vector<std::string> takeLines(std::vector<std::string>& problems);

private:
    void take(const char* bytes, std::size_t count, std::vector<std::string>& lines,
              std::vector<std::string>& problems);
    void reopen(std::vector<std::string>& problems);

    std::string path_;
    FdOwner readFd_;
    bool created_ = false;
    std::string pending_;    // the line so far
    bool skipping_ = false;  // inside a line refused as too long, until its end
};

}  // namespace boardsim
