/*
 * Picks out, among this process's own descriptors, the accepted Unix socket of a new connection,
 * and later tells whether that connection has ended. findNew sifts the entries of /proc/self/fd by
 * ever narrower tests and answers only when one socket is left. Each result pairs the descriptor
 * number with the socket's inode, and both the search and closed() compare the pair.
 */
#include "connection_socket.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace boardemu {
namespace {

// The zero timeout makes this a look, not a wait. POLLRDHUP has to be asked for, while poll
// reports the other three unasked; unread data alone does not count as closed.
bool peerClosed(int fd) {
    pollfd watch{fd, POLLRDHUP, 0};
    return poll(&watch, 1, 0) == 1 && (watch.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL));
}

// An accepted (not listening) socket bound to `path`.
bool acceptedOn(int fd, const std::string& path) {
    int listening = 0;
    socklen_t size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening)
        return false;
    sockaddr_un address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    // An unnamed socket gives back the family alone, which leaves no path to compare.
    if (address.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path)) return false;
    // The kernel may fill sun_path without a closing NUL, so the returned length bounds the search
    // for one.
    const std::size_t pathLength =
        strnlen(address.sun_path, length - offsetof(sockaddr_un, sun_path));
    return path.compare(0, std::string::npos, address.sun_path, pathLength) == 0;
}

}  // namespace

std::optional<ConnectionSocket> ConnectionSocket::findNew(
    const std::string& listenerPath, const std::vector<ConnectionSocket>& taken) {
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors) return std::nullopt;
    std::optional<ConnectionSocket> found;
    int matches = 0;
    while (dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        const int fd = static_cast<int>(number);
        // The directory being read shows up in its own listing.
        if (fd == dirfd(descriptors)) continue;
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        const ConnectionSocket candidate(fd, info.st_ino);
        if (std::any_of(taken.begin(), taken.end(), [&](const ConnectionSocket& t) {
                return t.fd_ == fd && t.inode_ == info.st_ino;
            }))
            continue;
        if (!acceptedOn(fd, listenerPath) || peerClosed(fd)) continue;
        found = candidate;
        ++matches;
    }
    closedir(descriptors);
    // With two matches `found` holds merely the later one, so nothing is returned.
    if (matches != 1) return std::nullopt;
    return found;
}

bool ConnectionSocket::closed() const {
    struct stat info {};
    if (fstat(fd_, &info) != 0 || info.st_ino != inode_) return true;
    return peerClosed(fd_);
}

}  // namespace boardemu
