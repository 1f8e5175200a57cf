/*
 * Keeps the first output failure in one variable shared by all the functions here, so once a write
 * has failed every later check answers false.
 */
#include "console_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int failureReason = 0;  // errno of the first failed write

void noteFailure(int reason) {
    // A missing reason becomes EIO, since 0 would read as no failure.
    if (failureReason == 0) failureReason = reason != 0 ? reason : EIO;
}

}  // namespace

void openStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) noteFailure(EBADF);
        const int null = open("/dev/null", O_RDWR);
        // `open` takes the lowest free number, usually `fd` itself; only another number needs
        // copying and closing.
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

bool writeChecked(std::FILE* out, const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
        noteFailure(errno);
    return checkOutput(out);
}

bool checkOutput(std::FILE* out) {
    if (std::ferror(out) != 0) noteFailure(errno);
    return failureReason == 0;
}

bool outputFailed() { return failureReason != 0; }

void reportOutputFailure() {
    std::fprintf(stderr, "boardcheck: write error: %s\n", std::strerror(failureReason));
}
