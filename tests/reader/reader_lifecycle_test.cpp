// Starting and ending the background reader: stop, restart, close and
// destruction with a transfer pending, the disconnect, and devices on which
// the reader must not run.

#include <string>

#include "reader_fixture.h"

namespace reader_test {
namespace {

using boardemu::AnswerMode;
using boardemu::Clock;
using boardemu::Faults;

constexpr const char* kDisconnectMessage =
    "[KestovaUsbDevice::usbEventHandler] LIBUSB_ERROR_NO_DEVICE || result == "
    "LIBUSB_ERROR_OTHER\n";

// The ways an owner ends a reader whose transfer the board never answers.
enum class Ending { Stop, Close, Destroy };

struct EndingCase {
    const char* name;
    Ending ending;
};

void PrintTo(const EndingCase& ending, std::ostream* out) { *out << ending.name; }

class PendingTransferTest : public ReaderTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(PendingTransferTest, EndsWithinTheTimeOutAndLeavesNothingBehind) {
    ASSERT_TRUE(openBoard());
    const int threadsBefore = threadCount();
    setFaults(answering(AnswerMode::None));

    const auto started = Clock::now();
    ASSERT_TRUE(device->startReader());
    ASSERT_TRUE(waitForPendingRequestSince(started));
    ASSERT_EQ(descriptorsOnBoardNode(), nodeDescriptorsWithoutDevice + 1);

    // The pending transfer ends at its 500 ms time-out at the latest.
    const Ending ending = GetParam().ending;
    ASSERT_TRUE(endsWithin([&] {
        if (ending == Ending::Stop) device->stopReader();
        if (ending == Ending::Close) device->close();
        if (ending == Ending::Destroy) device.reset();
    }));

    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_EQ(unansweredRequests(), 0u);
    if (ending == Ending::Stop) {
        // Stopped, not closed: the reader starts again and reads.
        EXPECT_TRUE(device->isOpen());
        setFaults(Faults{});
        ASSERT_TRUE(device->startReader());
        EXPECT_TRUE(waitForPublished(boardemu::centredRecord()));
        ASSERT_TRUE(endsWithin([&] { device->stopReader(); }));
        EXPECT_EQ(threadCount(), threadsBefore);
        return;
    }
    if (ending == Ending::Close) {
        EXPECT_FALSE(device->isOpen());
        EXPECT_FALSE(device->startReader());
        EXPECT_EQ(latest(), std::nullopt);
        device.reset();
    }
    EXPECT_EQ(descriptorsOnBoardNode(), nodeDescriptorsWithoutDevice);
}

INSTANTIATE_TEST_SUITE_P(Endings, PendingTransferTest,
                         ::testing::Values(EndingCase{"Stop", Ending::Stop},
                                           EndingCase{"Close", Ending::Close},
                                           EndingCase{"Destroy", Ending::Destroy}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, DisconnectPrintsOnceClosesAndEndsTheLoop) {
    ASSERT_TRUE(openBoard());
    setRecord(recordNumber(5));
    const int threadsBefore = threadCount();
    ASSERT_TRUE(device->startReader());
    ASSERT_TRUE(waitForPublished(recordNumber(5)));

    testing::internal::CaptureStdout();
    ASSERT_TRUE(testbed.unplug(board));
    // The loop ends on its own: its thread goes away before anyone stops it.
    EXPECT_TRUE(waitFor([&] { return threadCount() == threadsBefore; }));
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(latest(), std::nullopt);
    EXPECT_FALSE(device->startReader());

    // Joining the ended reader, a poll on the closed device and the
    // destruction add nothing to the output.
    ASSERT_TRUE(endsWithin([&] { device->stopReader(); }));
    CallerBuffer buffer;
    device->poll(buffer.data());
    EXPECT_TRUE(buffer.untouched());
    device.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kDisconnectMessage);
    // The unplug hung up the emulated board's side of the node.
    EXPECT_EQ(descriptorsOnBoardNode(), 0);
}

TEST_F(ReaderTest, PollDoesNothingWhileTheReaderRuns) {
    ASSERT_TRUE(openBoard());
    ASSERT_TRUE(device->startReader());
    ASSERT_TRUE(waitForPublished(boardemu::centredRecord()));

    CallerBuffer buffer;
    device->poll(buffer.data());
    EXPECT_TRUE(buffer.untouched());

    device->stopReader();
    device->poll(buffer.data());
    EXPECT_TRUE(buffer.holdsOnly(boardemu::centredRecord()));
}

TEST_F(ReaderTest, StartsOnlyOnce) {
    ASSERT_TRUE(openBoard());
    const int threadsBefore = threadCount();
    ASSERT_TRUE(device->startReader());
    EXPECT_FALSE(device->startReader());
    EXPECT_EQ(threadCount(), threadsBefore + 1);
}

// A board whose kernel driver cannot be detached stays open without buffers:
// neither the reader nor copyLatest may touch it, but poll still reads.
TEST_F(ReaderTest, RefusesADeviceWithoutBuffers) {
    boardemu::DeviceSetup setup;
    setup.faults.claimRefused = true;
    setup.faults.kernelDriver = "usbhid";
    setup.faults.detachFails = true;
    testing::internal::CaptureStdout();
    const bool found = openBoard(setup);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "UNABLE TO DETACH KERNEL DRIVER\n");
    ASSERT_TRUE(found);
    ASSERT_TRUE(device->isOpen());

    const int threadsBefore = threadCount();
    EXPECT_FALSE(device->startReader());
    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_EQ(latest(), std::nullopt);

    CallerBuffer buffer;
    device->poll(buffer.data());
    EXPECT_TRUE(buffer.holdsOnly(boardemu::centredRecord()));
}

TEST_F(ReaderTest, RefusesAClosedDevice) {
    ASSERT_TRUE(openBoard());
    setRecord(recordNumber(6));
    ASSERT_TRUE(device->startReader());
    ASSERT_TRUE(waitForPublished(recordNumber(6)));

    device->close();
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(latest(), std::nullopt);
    EXPECT_FALSE(device->startReader());
    device->close();  // twice is harmless
    EXPECT_EQ(descriptorsOnBoardNode(), nodeDescriptorsWithoutDevice);
}

}  // namespace
}  // namespace reader_test
