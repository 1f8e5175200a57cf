// A program that ends while its answer waits to be reaped must not leave
// the node writable: the next program would find it ready for ever and spin.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"
#include "libusb_session.h"

namespace {

using namespace std::chrono_literals;
using boardemu::EventKind;

bool nodeWritable(const boardemu::UsbTestbed& testbed, boardemu::DeviceId board) {
    char pty[256] = {};
    const std::string node = testbed.rootDir() + testbed.info(board)->nodePath;
    if (readlink(node.c_str(), pty, sizeof pty - 1) <= 0) return false;
    const int fd = open(pty, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    pollfd watch{fd, POLLOUT, 0};
    const bool writable = poll(&watch, 1, 0) == 1 && (watch.revents & POLLOUT);
    close(fd);
    return writable;
}

TEST(BoardClients, ThatEndWithAnAnswerUnreapedDoNotKeepTheNodeWritable) {
    boardemu::UsbTestbed testbed;
    const boardemu::DeviceId board = testbed.addBoard();
    testbed.updateFaults(board, [](boardemu::Faults& f) { f.answerDelay = 50ms; });
    process::ChildOptions options;
    options.argv = {USB_CLIENT_PATH, "poll", "1000"};
    auto client = testbed.spawn(options);
    ASSERT_TRUE(testbed.events().waitForCount(EventKind::Request, 1, 5s));
    client->sendSignal(SIGKILL);
    ASSERT_TRUE(client->waitForExit(5s));
    std::this_thread::sleep_for(150ms);  // the late answer is made, and nobody reaps it
    EXPECT_TRUE(nodeWritable(testbed, board)) << "the answer should be waiting by now";

    // The next program's open is when the emulator notices.
    LibusbSession usb;
    libusb_device_handle* handle = openFirst(usb.get(), 0x16c0, 0x05dc);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(nodeWritable(testbed, board));
    testbed.updateFaults(board, [](boardemu::Faults& f) { f.answerDelay = {}; });
    unsigned char buffer[26];
    EXPECT_EQ(libusb_control_transfer(handle, 0xc0, 123, 0, 0, buffer, 26, 500), 26);
    libusb_close(handle);
}

}  // namespace
