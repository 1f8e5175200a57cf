#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace boardemu {

// This process's end of one program's connection to a node's ioctl socket.
//
// umockdev takes a connection for closed only once it reads its end. When a
// program dies while umockdev is still answering one of its ioctls, writing
// the answer fails and umockdev never reads that connection again, so it
// would count as open for ever. The socket itself still tells.
//
// Not owned: the descriptor is umockdev's. Only looked at, never read.
class ConnectionSocket {
public:
    // The one accepted socket of the listener bound to `listenerPath` that
    // is open at both ends and is none of `taken`; nothing when there is not
    // exactly one. umockdev accepts a listener's connections one at a time
    // and announces each before it accepts the next, so at that moment the
    // new connection is the only one.
    static std::optional<ConnectionSocket> findNew(const std::string& listenerPath,
                                                   const std::vector<ConnectionSocket>& taken);

    // The program closed its end (or exited), or this end was closed.
    bool closed() const;

private:
    ConnectionSocket(int fd, ino_t inode) : fd_(fd), inode_(inode) {}

    int fd_;
    ino_t inode_;  // tells the socket from a later one under the same number
};

}  // namespace boardemu
