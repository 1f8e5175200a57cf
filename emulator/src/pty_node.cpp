#include "pty_node.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace boardemu {

std::unique_ptr<PtyNode> PtyNode::open(std::string& error, bool raw) {
    int master = -1;
    int slave = -1;
    char name[128] = {};
    // openpty opens both ends with libc's internal calls, so a umockdev
    // preload in this process neither redirects nor wraps them.
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return nullptr;
    }
    // A program started later must not inherit either end: a copy of the
    // master held by the child would keep the node from hanging up on an
    // unplug, and libusb would never see the board go.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // Raw: one byte from the master makes the slave readable (no line
    // discipline waiting for a newline, no echo back).
    termios modes{};
    if (raw && tcgetattr(slave, &modes) == 0) {
        cfmakeraw(&modes);
        tcsetattr(slave, TCSANOW, &modes);
    }
    std::unique_ptr<PtyNode> node(new PtyNode(master, slave, name));
    node->setReapable(false);
    return node;
}

PtyNode::PtyNode(int master, int slave, std::string slavePath)
    : master_(master), slave_(slave), slavePath_(std::move(slavePath)) {}

PtyNode::~PtyNode() { hangUp(); }

void PtyNode::setReapable(bool reapable) {
    if (slave_) tcflow(slave_.get(), reapable ? TCOON : TCOOFF);
}

void PtyNode::setReadable(bool readable) {
    if (!master_ || !slave_) return;
    if (readable) {
        const char byte = 0;
        if (::write(master_.get(), &byte, 1) != 1) return;  // a full queue is readable already
    } else {
        tcflush(slave_.get(), TCIFLUSH);
    }
}

void PtyNode::hangUp() {
    master_.reset();
    slave_.reset();
}

}  // namespace boardemu
