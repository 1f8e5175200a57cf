/*
 * Sends a command line through a FIFO, retrying until a reader has it open or the time is up.
 */
#include "support/control_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <thread>

namespace support {

bool sendControl(const std::string& fifo, const std::string& line,
                 std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        // Without a reader, a non-blocking write-only open fails at once instead of hanging, so
        // the loop can keep to the deadline.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            const std::string text = line + "\n";
            const bool written =
                write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            close(fd);
            return written;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace support
