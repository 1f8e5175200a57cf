#pragma once

#include <memory>
#include <string>

#include "fd_owner.h"

namespace boardemu {

// A pseudo-terminal that stands in for a usbfs device node. The program
// opens the slave (through the node's symlink) and libusb polls it for
// POLLOUT: output flow is stopped while no URB is ready to reap, so the poll
// sleeps, and started while one is. Closing the master hangs the slave up
// (POLLERR | POLLHUP), which libusb takes as a disconnect.
// Owns both ends. Not thread-safe: the owner serialises the calls.
class PtyNode {
public:
    // Answers nullptr and sets `error` when no pty can be had. `raw`: for
    // setReadable (one byte makes the slave readable, nothing is echoed).
    static std::unique_ptr<PtyNode> open(std::string& error, bool raw = false);
    ~PtyNode();

    PtyNode(const PtyNode&) = delete;
    PtyNode& operator=(const PtyNode&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    // True: the node polls writable (a URB is ready); false: it does not.
    void setReapable(bool reapable);
    // True: the node polls readable (an event node's reader has events
    // queued); false: it does not. The reads themselves are the emulation's.
    void setReadable(bool readable);
    // Closes both ends; later calls do nothing.
    void hangUp();

private:
    PtyNode(int master, int slave, std::string slavePath);

    FdOwner master_;
    FdOwner slave_;
    std::string slavePath_;
};

}  // namespace boardemu
