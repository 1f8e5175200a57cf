/*
 * Reads command lines from a named pipe without blocking. `open` must succeed before `takeLines`
 * gives anything; each call then drains the pipe through `take`, which cuts the bytes at line
 * ends. `pending_` and `skipping_` carry an unfinished line from one read or call to the next, and
 * `reopen` renews the descriptor when the last writer has gone.
 */
#include "control_fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace boardsim {

ControlFifo::~ControlFifo() {
    readFd_.reset();
    // A FIFO that already existed at `open` stays in place.
    if (created_) unlink(path_.c_str());
}

bool ControlFifo::open(const std::string& path, std::string& error) {
    path_ = path;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (!S_ISFIFO(info.st_mode)) return error = path + " exists and is not a FIFO", false;
    } else if (mkfifo(path.c_str(), 0600) == 0) {
        created_ = true;
    } else {
        return error = "cannot create " + path + ": " + std::strerror(errno), false;
    }
    // With O_NONBLOCK the open returns at once; a blocking open for reading would wait for a
    // writer.
    readFd_.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!readFd_) return error = "cannot open " + path + ": " + std::strerror(errno), false;
    return true;
}

std::vector<std::string> ControlFifo::takeLines(std::vector<std::string>& problems) {
    std::vector<std::string> lines;
    if (!readFd_) return lines;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(readFd_.get(), buffer, sizeof buffer);
        if (n > 0) {
            take(buffer, static_cast<std::size_t>(n), lines, problems);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            // Every writer has closed: what is left of a line is nobody's.
            if (!pending_.empty())
                problems.push_back(
                    "unfinished line dropped: its writer closed before the line end");
            pending_.clear();
            skipping_ = false;
            reopen(problems);
        }
        return lines;  // EAGAIN: all read for now
    }
}

void ControlFifo::take(const char* bytes, std::size_t count, std::vector<std::string>& lines,
                       std::vector<std::string>& problems) {
    while (count > 0) {
        const char* end = static_cast<const char*>(std::memchr(bytes, '\n', count));
        const std::size_t part = end ? static_cast<std::size_t>(end - bytes) : count;
        if (!skipping_) {
            pending_.append(bytes, part);
            // Tested on each piece, so an endless line cannot grow `pending_` without bound. The
            // message comes once; `skipping_` then swallows the remainder up to its line end.
            if (pending_.size() > kMaxLineLength) {
                problems.push_back("line longer than " + std::to_string(kMaxLineLength) +
                                   " bytes refused");
                pending_.clear();
                skipping_ = true;
            }
        }
        if (!end) return;
        if (skipping_) {
            skipping_ = false;
        } else if (pending_.find('\0') != std::string::npos) {
            problems.push_back("line with a NUL byte refused");
        } else {
            lines.push_back(pending_);
        }
        pending_.clear();
        // The extra 1 steps over the line end: for "ab\ncd", `part` is 2, and 3 of the 5 bytes are
        // used up.
        bytes += part + 1;
        count -= part + 1;
    }
}

void ControlFifo::reopen(std::vector<std::string>& problems) {
    const int fresh = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Saved at once, because closing the old descriptor in `reset` may change errno.
    const int openError = errno;
    readFd_.reset(fresh);
    if (fresh < 0)
        problems.push_back("cannot open " + path_ + " again: " + std::strerror(openError) +
                           "; no more commands");
}

}  // namespace boardsim
