/*
 * Reads a regular file into memory within a bound. The file is opened first and the checks are
 * made on the descriptor, so what was checked is also what is read, even if the path is replaced
 * meanwhile.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "fd_owner.h"

RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t largest,
                                std::vector<unsigned char>& bytes) {
    bytes.clear();
    // O_NONBLOCK: opening a FIFO with no writer must not wait for one.
    const FdOwner opened(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (opened.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {FileRead::Missing, 0};
        return {FileRead::Failed, errno};
    }
    struct stat status {};
    if (fstat(opened.get(), &status) != 0) return {FileRead::Failed, errno};
    if (!S_ISREG(status.st_mode)) return {FileRead::NotRegular, 0};
    // Turns away a large file before any reading; the loop below still counts, as the size may
    // change after this.
    if (static_cast<std::uintmax_t>(status.st_size) > largest) return {FileRead::TooLarge, 0};
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    unsigned char buffer[8192];
    // One byte past the bound tells a file that grew beyond it.
    while (bytes.size() <= largest) {
        const ssize_t got = read(opened.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved at once, before a later call can change errno.
            const int error = errno;
            bytes.clear();
            return {FileRead::Failed, error};
        }
        if (got == 0) return {FileRead::Loaded, 0};
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    bytes.clear();
    return {FileRead::TooLarge, 0};
}
