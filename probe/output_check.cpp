#include "output_check.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The errno of the first failed write seen; -1 while none was.
std::atomic<int> failureReason{-1};

void noteFailure(int reason) {
    int none = -1;
    failureReason.compare_exchange_strong(none, reason);
}

}  // namespace

bool outputOpen() {
    if (fcntl(STDOUT_FILENO, F_GETFD) >= 0) {
        return true;
    }
    noteFailure(EBADF);
    return false;
}

bool outputFailed() {
    if (failureReason.load() >= 0) {
        return true;
    }
    const int reason = errno;
    if (std::ferror(stdout) == 0) {
        return false;
    }
    noteFailure(reason);
    return true;
}

void reportOutputFailure() {
    const int reason = failureReason.load();
    if (reason > 0) {
        std::fprintf(stderr, "boardprobe: write error: %s\n", std::strerror(reason));
    } else {
        std::fputs("boardprobe: write error\n", stderr);
    }
}
