// Construction's claim of interface 0 and its kernel-driver fallback.
#include <gtest/gtest.h>

#include "board_link_fixture.h"

namespace {

using boardemu::EventKind;

// The four flags after the name set up the device's faults; the last three fields are what must
// come of them.
struct InterfaceCase {
    const char* name;
    bool claimRefused;
    bool driverBound;
    bool queryFails;
    bool detachFails;
    bool detachTried;     // libusb_detach_kernel_driver was called
    const char* printed;  // by construction
    bool buffers;         // the device got its buffers (the reader can start)
};

void PrintTo(const InterfaceCase& c, std::ostream* out) { *out << c.name; }

// Each case gets its own fixture, so the event counts below start from nothing.
class BoardInterface : public BoardLinkTest, public testing::WithParamInterface<InterfaceCase> {};

TEST_P(BoardInterface, IsPreparedWithTheRightMessage) {
    const InterfaceCase& c = GetParam();
    boardemu::DeviceSetup setup;
    setup.faults.claimRefused = c.claimRefused;
    // A bound driver is emulated by giving its name.
    setup.faults.kernelDriver = c.driverBound ? "usbhid" : "";
    setup.faults.driverQueryFails = c.queryFails;
    setup.faults.detachFails = c.detachFails;
    ASSERT_NE(testbed.addDevice(setup), boardemu::kNoDevice);

    ASSERT_TRUE(find());  // handed over whatever construction printed
    EXPECT_EQ(output, c.printed);
    EXPECT_TRUE(board->isOpen());
    EXPECT_EQ(testbed.events().count(EventKind::Claim), 1u) << "the claim is not tried again";
    // Compares two truths, so it fails both when the driver is queried after a good claim and when
    // a refused claim brings no query.
    EXPECT_EQ(testbed.events().count(EventKind::DriverQuery) > 0, c.claimRefused)
        << "the driver is asked about only after a refused claim";
    // A detach is expected once at most, even where it fails.
    EXPECT_EQ(testbed.events().count(EventKind::Detach), c.detachTried ? 1u : 0u);

    // Either way the board can be polled.
    std::uint8_t buffer[64] = {};
    poll(buffer);
    EXPECT_EQ(std::string(buffer, buffer + 26), "+000.00 +000.00 +000.00 FF");
    // The output now holds what the poll printed, no longer the message of construction checked
    // above.
    EXPECT_EQ(output, "");

    // The reader is stricter than poll: after a failed detach polling still works, but the reader
    // refuses to start. stopReader is called in both cases, so it must also cope with a reader
    // that never started.
    EXPECT_EQ(board->startReader(), c.buffers);
    board->stopReader();
}

// ClaimOkDriverNeverAsked binds a driver whose detach would fail, so any needless detach would
// show up in the output. A refused claim with no driver bound prints nothing and still leaves the
// reader able to start; only a failed detach costs the buffers.
INSTANTIATE_TEST_SUITE_P(
    Paths, BoardInterface,
    testing::Values(
        InterfaceCase{"ClaimOk", false, false, false, false, false, "", true},
        InterfaceCase{"ClaimOkDriverNeverAsked", false, true, false, true, false, "", true},
        InterfaceCase{"ClaimRefusedNoDriver", true, false, false, false, false, "", true},
        InterfaceCase{"ClaimRefusedDriverDetached", true, true, false, false, true, "", true},
        InterfaceCase{"ClaimRefusedDetachFails", true, true, false, true, true,
                      "UNABLE TO DETACH KERNEL DRIVER\n", false},
        // An error from the driver query counts as a bound driver.
        InterfaceCase{"QueryFailsDetachOk", true, true, true, false, true, "", true},
        InterfaceCase{"QueryFailsDetachFails", true, true, true, true, true,
                      "UNABLE TO DETACH KERNEL DRIVER\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
