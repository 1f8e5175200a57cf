/*
 * Finds out what stands where the score file belongs and renames it out of the way when asked.
 * lookAtScorePlace takes the kind of entry from lstat and, for a regular file, checks its first
 * bytes without SQLite. moveScoreFileAside picks a free name, renames the entry, then its
 * companions, and adds a notice. Both hand failures back as text in `problem` and keep no state
 * between calls.
 */
#include "score_file_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Two moves within one second would get the same stamp, so a taken name gets -2, then -3 and so
// on. lstat counts a dangling link as taken too.
std::string movedAsideName(const std::filesystem::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::string name = base;
    struct stat unused {};
    for (int number = 2; lstat(name.c_str(), &unused) == 0; ++number)
        name = base + "-" + std::to_string(number);
    return name;
}

// An empty file is a database still to be begun; anything else begins
// with SQLite's 16-byte header string.
bool beginsAsADatabase(const std::filesystem::path& file) {
    // The entry may have changed since lstat saw it: O_NOFOLLOW refuses a link, and O_NONBLOCK
    // keeps a FIFO from holding the open until a writer comes.
    const int descriptor = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return true;                      // SQLite's open then says why
    static constexpr char kHeader[] = "SQLite format 3";  // with its terminator: 16 bytes
    char start[sizeof kHeader] = {};
    const ssize_t length = read(descriptor, start, sizeof start);
    close(descriptor);
    if (length == 0) return true;
    return length == static_cast<ssize_t>(sizeof start) &&
           std::memcmp(start, kHeader, sizeof kHeader) == 0;
}

}  // namespace

ScorePlace lookAtScorePlace(const std::filesystem::path& file, std::string& what,
                            std::string& problem) {
    struct stat status {};
    if (lstat(file.c_str(), &status) != 0) {
        if (errno == ENOENT) return ScorePlace::Missing;
        problem = "cannot look at " + file.string() + ": " + std::strerror(errno);
        return ScorePlace::Unreadable;
    }
    switch (status.st_mode & S_IFMT) {
        case S_IFREG:
            return beginsAsADatabase(file) ? ScorePlace::RegularFile : ScorePlace::NotADatabase;
        case S_IFLNK: what = "a symbolic link"; break;
        case S_IFDIR: what = "a folder"; break;
        case S_IFIFO: what = "a FIFO"; break;
        case S_IFSOCK: what = "a socket"; break;
        default: what = "a device"; break;
    }
    return ScorePlace::Other;
}

bool moveScoreFileAside(const std::filesystem::path& file, const std::string& why,
                        std::vector<std::string>& notices, std::string& problem) {
    const std::string aside = movedAsideName(file);
    // The main file goes first: when this fails, the companions have not been touched and still
    // lie beside it.
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
        problem = "cannot move " + file.string() + " aside: " + std::strerror(errno);
        return false;
    }
    // A file's companions go with it; a missing one is no matter.
    for (const char* companion : {"-wal", "-shm"}) {
        // SQLite looks for a -wal under the database's name plus the suffix, so the suffix goes
        // after the whole new name and the moved set still belongs together.
        const std::string from = file.string() + companion;
        const std::string to = aside + companion;
        struct stat unused {};
        if (lstat(from.c_str(), &unused) == 0) std::rename(from.c_str(), to.c_str());
    }
    notices.push_back(file.string() + " " + why + ", moved aside to " + aside);
    return true;
}
