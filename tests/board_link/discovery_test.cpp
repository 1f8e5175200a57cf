// findBoard against emulated device lists: which device it takes, what it
// prints when it cannot open it.
#include <gtest/gtest.h>

#include "board_link_fixture.h"

namespace {

using boardemu::DeviceSetup;
using boardemu::EventKind;

// Sets only the ids and a one-port path. The node and the faults keep their defaults, so a device
// made here differs from the others only in its ids and place in the list.
DeviceSetup at(std::uint16_t vendorId, std::uint16_t productId, std::uint8_t port) {
    DeviceSetup setup;
    setup.vendorId = vendorId;
    setup.productId = productId;
    setup.portPath = {port};
    return setup;
}

using BoardDiscovery = BoardLinkTest;

TEST_F(BoardDiscovery, FindsNothingAndSaysNothingWithoutDevices) {
    EXPECT_FALSE(find());
    EXPECT_EQ(board, nullptr);
    EXPECT_EQ(output, "");
}

// One id is off by one in each of the first two devices, and the third has vendor and product
// swapped. Both ids must therefore match, each in its own place.
TEST_F(BoardDiscovery, PassesOverNearMissIds) {
    ASSERT_NE(testbed.addDevice(at(0x16c0, 0x05dd, 1)), boardemu::kNoDevice);
    ASSERT_NE(testbed.addDevice(at(0x16c1, 0x05dc, 2)), boardemu::kNoDevice);
    ASSERT_NE(testbed.addDevice(at(0x05dc, 0x16c0, 3)), boardemu::kNoDevice);
    EXPECT_FALSE(find());
    EXPECT_EQ(output, "");
    // The ids alone rule a device out. Opening one to look closer would already count as an event
    // here.
    EXPECT_EQ(testbed.events().count(EventKind::Opened), 0u);
}

TEST_F(BoardDiscovery, OpensTheFirstOfTwoBoardsInListOrderOnly) {
    // libusb lists port 2 before port 1.
    const boardemu::DeviceId second = testbed.addDevice(at(0x16c0, 0x05dc, 1));
    // Added last yet called first: the names follow the order of the list, not the order of
    // adding.
    const boardemu::DeviceId first = testbed.addDevice(at(0x16c0, 0x05dc, 2));
    ASSERT_NE(second, boardemu::kNoDevice);
    ASSERT_NE(first, boardemu::kNoDevice);
    // The two yaws, 1 and 2, tell the boards apart in the answer polled below.
    testbed.setRecord(first, boardemu::formatRecord(1, 0, 0, false, false));
    testbed.setRecord(second, boardemu::formatRecord(2, 0, 0, false, false));

    ASSERT_TRUE(find());
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isOpen());
    EXPECT_EQ(output, "");
    EXPECT_EQ(testbed.events().count(EventKind::Opened, first), 1u);
    // The search ends at the first match, so the other board stays free for another user.
    EXPECT_EQ(testbed.events().count(EventKind::Opened, second), 0u);
    std::uint8_t buffer[64] = {};
    poll(buffer);
    // The yaw is the first seven characters of the record, so a yaw of 1 reads "+001.00" and
    // proves that the polled board is the first one.
    EXPECT_EQ(std::string(buffer, buffer + 7), "+001.00");
}

TEST_F(BoardDiscovery, FindsTheBoardAmongOtherDevices) {
    ASSERT_NE(testbed.addDevice(at(0x16c0, 0x05dd, 3)), boardemu::kNoDevice);
    ASSERT_NE(testbed.addBoard(), boardemu::kNoDevice);
    ASSERT_NE(testbed.addHub(1, {2}), boardemu::kNoDevice);
    EXPECT_TRUE(find());
    EXPECT_EQ(output, "");
}

struct OpenFailure {
    const char* name;
    boardemu::NodeKind node;
    bool hint;  // a line about the permissions after the message
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.name; }

class BoardOpenFailures : public BoardLinkTest, public testing::WithParamInterface<OpenFailure> {};

TEST_P(BoardOpenFailures, AreNotFoundWithTheMessage) {
    DeviceSetup setup;
    setup.node = GetParam().node;
    ASSERT_NE(testbed.addDevice(setup), boardemu::kNoDevice);
    // The capture spans find() alone and is ended before any ASSERT can leave the test, so
    // standard error is not left redirected.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(find());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(board, nullptr);
    const std::string message = "CANNOT CONNECT KESTOVA BOARD";
    // This has to be an ASSERT: with an output shorter than the message, the substr below would
    // throw std::out_of_range.
    ASSERT_EQ(output.substr(0, message.size()), message) << output;
    const std::string rest = output.substr(message.size());
    if (GetParam().hint) {
        // The message's line ends; one line about the permissions follows on
        // standard error, a hint rather than output.
        EXPECT_EQ(rest, "\n");
        // rfind with position 0 matches only at the start, so this is a test for a prefix. What
        // follows the colon is left open.
        EXPECT_EQ(errors.rfind("Permission denied on the board (16c0:05dc): ", 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    } else {
        // Without the hint even the line end is absent, so the output is the bare message.
        EXPECT_EQ(rest, "");
        EXPECT_EQ(errors, "");
    }
}

// The last argument turns each case's name into the end of the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Nodes, BoardOpenFailures,
                         testing::Values(OpenFailure{"NoNode", boardemu::NodeKind::Missing, false},
                                         OpenFailure{"AccessDenied",
                                                     boardemu::NodeKind::AccessDenied, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
