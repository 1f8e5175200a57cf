// The probe and a standard output that does not take its lines: a write
// that fails ends it with a message and status 1; output that blocks does
// not keep it from being stopped.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"
#include "probe_session.h"
#include "support/temporary_directory.h"

namespace {

using boardemu::EventKind;
using boardemu::UsbTestbed;
using namespace std::chrono_literals;

// A FIFO for the probe's standard output, removed afterwards. The test
// holds its read end, so that opening it for writing does not wait.
class OutputFifo {
public:
    OutputFifo() : directory_("probe-output-test") {
        if (!directory_.path().empty()) {
            path_ = directory_.file("out");
            if (mkfifo(path_.c_str(), 0600) == 0) {
                readFd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            }
        }
    }
    ~OutputFifo() { closeReader(); }
    OutputFifo(const OutputFifo&) = delete;
    OutputFifo& operator=(const OutputFifo&) = delete;

    bool ready() const { return readFd_ >= 0; }
    const std::string& path() const { return path_; }
    void closeReader() {
        if (readFd_ >= 0) {
            close(readFd_);
            readFd_ = -1;
        }
    }
    // Bytes written and not yet read.
    int unread() const {
        int count = 0;
        return ioctl(readFd_, FIONREAD, &count) == 0 ? count : -1;
    }
    // Reads what is there (without waiting) until `text` has come, at most
    // ProbeSession::kWait.
    bool readUntil(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + ProbeSession::kWait;
        char buffer[4096];
        while (read_.find(text) == std::string::npos) {
            const ssize_t count = read(readFd_, buffer, sizeof buffer);
            if (count > 0) {
                read_.append(buffer, static_cast<std::size_t>(count));
            } else if (std::chrono::steady_clock::now() > deadline) {
                return false;
            } else {
                std::this_thread::sleep_for(10ms);
            }
        }
        return true;
    }
    const std::string& text() const { return read_; }

private:
    support::TemporaryDirectory directory_;
    std::string path_;
    int readFd_ = -1;
    std::string read_;
};

// The probe started by a shell line that sets up its standard output;
// "$1" is `argument`.
std::vector<std::string> probeWith(const std::string& shellLine, const std::string& argument = "") {
    return {"/bin/sh", "-c", shellLine, BOARDPROBE_PATH, argument};
}

struct WriteFailure {
    const char* name;
    const char* shellLine;
    const char* reason;
};

void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }

class ProbeWriteFailure : public testing::TestWithParam<WriteFailure> {};

TEST_P(ProbeWriteFailure, EndsWithOneLineAndStatusOne) {
    UsbTestbed testbed;
    ASSERT_NE(testbed.addBoard(), boardemu::kNoDevice) << testbed.error();

    ProbeSession probe(testbed, probeWith(GetParam().shellLine));
    const auto status = probe.waitForExit();
    ASSERT_TRUE(status) << "still running; stderr: " << probe.err();
    EXPECT_EQ(status->describe(), "exit 1");
    EXPECT_EQ(probe.err(), std::string("boardprobe: write error: ") + GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ProbeWriteFailure,
    testing::Values(WriteFailure{"FullDevice", "exec \"$0\" >/dev/full", "No space left on device"},
                    WriteFailure{"ClosedOutput", "exec \"$0\" >&-", "Bad file descriptor"}),
    [](const testing::TestParamInfo<WriteFailure>& info) { return std::string(info.param.name); });

// The reader goes away while answers are being printed and SIGPIPE is
// ignored: the event thread's write fails, and the reading ends with nothing
// left pending at the board.
TEST(ProbeWriteFailureWhileReading, EndsTheReadingWithNothingPending) {
    UsbTestbed testbed;
    const auto id = testbed.addBoard();
    ASSERT_NE(id, boardemu::kNoDevice) << testbed.error();
    OutputFifo fifo;
    ASSERT_TRUE(fifo.ready());

    ProbeSession probe(testbed, probeWith("trap '' PIPE; exec \"$0\" >\"$1\"", fifo.path()));
    ASSERT_TRUE(fifo.readUntil("### SUBMIT ###\n43 48 48 48 46 48 48 32 \n")) << fifo.text();
    fifo.closeReader();

    const auto status = probe.waitForExit();
    ASSERT_TRUE(status) << "still running; stderr: " << probe.err();
    EXPECT_EQ(status->describe(), "exit 1");
    EXPECT_EQ(probe.err(), "boardprobe: write error: Broken pipe\n");
    EXPECT_EQ(testbed.events().count(EventKind::Answer, id),
              testbed.events().count(EventKind::Request, id));
}

// Standard output is a FIFO that nobody reads: once it is full, the event
// thread blocks writing an answer and the clean stop cannot finish. A
// second stop signal then ends the probe at once, by that signal.
class ProbeBlockedOutput : public testing::TestWithParam<int> {};

TEST_P(ProbeBlockedOutput, ASecondStopSignalEndsIt) {
    const int signal = GetParam();
    UsbTestbed testbed;
    const auto id = testbed.addBoard();
    ASSERT_NE(id, boardemu::kNoDevice) << testbed.error();
    OutputFifo fifo;
    ASSERT_TRUE(fifo.ready());

    ProbeSession probe(testbed, probeWith("exec \"$0\" >\"$1\"", fifo.path()));
    // Full: the requests stop while the pipe holds nearly its 64 KiB.
    std::size_t requests = 0;
    const auto deadline = std::chrono::steady_clock::now() + ProbeSession::kWait;
    for (;;) {
        const std::size_t before = testbed.events().count(EventKind::Request, id);
        std::this_thread::sleep_for(300ms);
        requests = testbed.events().count(EventKind::Request, id);
        if (requests == before && fifo.unread() > 60000) {
            break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "output never blocked";
    }

    ASSERT_TRUE(probe.child().sendSignal(signal));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(probe.child().running()) << "the stop finished although the output blocks";

    const auto status = probe.stopWith(signal);
    ASSERT_TRUE(status) << "a second signal did not end the probe";
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->signal, signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProbeBlockedOutput, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
