// The probe's way from the device listing to the start of reading, end to
// end: the real boardprobe and libusb against emulated devices.

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"
#include "probe_session.h"

namespace boardemu {
// The node's kind by name, in the test's listing.
void PrintTo(NodeKind kind, std::ostream* out) {
    switch (kind) {
        case NodeKind::Normal: *out << "Normal"; return;
        case NodeKind::Missing: *out << "Missing"; return;
        case NodeKind::AccessDenied: *out << "AccessDenied"; return;
    }
}
}  // namespace boardemu

namespace {

using boardemu::DeviceSetup;
using boardemu::EventKind;
using boardemu::Faults;
using boardemu::UsbTestbed;

const std::string kCentredAnswer = "43 48 48 48 46 48 48 32 \n";  // "+000.00 "

DeviceSetup deviceAt(std::uint16_t vendorId, std::uint16_t productId,
                     std::vector<std::uint8_t> ports, std::uint8_t number) {
    DeviceSetup setup;
    setup.vendorId = vendorId;
    setup.productId = productId;
    setup.portPath = std::move(ports);
    setup.deviceNumber = number;
    return setup;
}

DeviceSetup boardAt(std::vector<std::uint8_t> ports, std::uint8_t number) {
    return deviceAt(0x16c0, 0x05dc, std::move(ports), number);
}

TEST(ProbeStartup, WithoutDevicesPrintsAnEmptyListingAndEnds) {
    UsbTestbed testbed;
    ProbeSession probe(testbed, BOARDPROBE_PATH);
    const auto status = probe.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), "exit 1");
    EXPECT_EQ(probe.out(), "## USB DEVICES ##\n\n");
    EXPECT_EQ(probe.err(), "");
}

// Devices that are not the board are listed and left alone.
struct NoBoardCase {
    const char* name;
    std::vector<DeviceSetup> devices;
    std::vector<std::string> listing;  // in libusb's order
};

void PrintTo(const NoBoardCase& c, std::ostream* os) { *os << c.name; }

class ProbeWithoutBoard : public testing::TestWithParam<NoBoardCase> {};

TEST_P(ProbeWithoutBoard, ListsEverythingAndEndsWithoutOpening) {
    UsbTestbed testbed;
    for (const auto& setup : GetParam().devices) {
        ASSERT_NE(testbed.addDevice(setup), boardemu::kNoDevice) << testbed.error();
    }
    ProbeSession probe(testbed, BOARDPROBE_PATH);
    const auto status = probe.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), "exit 1");
    EXPECT_EQ(probe.out(), listingOf(GetParam().listing));
    EXPECT_EQ(probe.err(), "");
    EXPECT_EQ(testbed.events().count(EventKind::Opened), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ProbeWithoutBoard,
    testing::Values(
        NoBoardCase{"OtherDevices",
                    {deviceAt(0x046d, 0xc077, {3}, 4), deviceAt(0x413c, 0x2113, {4}, 5)},
                    {"413c:2113 (bus 1, device 5) path: 4", "046d:c077 (bus 1, device 4) path: 3"}},
        NoBoardCase{"NearMissIds",
                    {deviceAt(0x16c0, 0x05dd, {1}, 2), deviceAt(0x16c1, 0x05dc, {2}, 3),
                     deviceAt(0x05dc, 0x16c0, {3}, 4)},
                    {"05dc:16c0 (bus 1, device 4) path: 3", "16c1:05dc (bus 1, device 3) path: 2",
                     "16c0:05dd (bus 1, device 2) path: 1"}}),
    [](const testing::TestParamInfo<NoBoardCase>& info) { return info.param.name; });

TEST(ProbeStartup, ListsWholePortPathsBehindAHub) {
    UsbTestbed testbed;
    const auto hub = testbed.addHub(1, {2});
    ASSERT_NE(hub, boardemu::kNoDevice) << testbed.error();
    ASSERT_NE(testbed.addDevice(deviceAt(0x046d, 0xc077, {2, 3}, 7)), boardemu::kNoDevice);
    const int hubNumber = testbed.info(hub)->deviceNumber;

    ProbeSession probe(testbed, BOARDPROBE_PATH);
    const auto status = probe.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), "exit 1");
    EXPECT_EQ(probe.out(),
              listingOf({"046d:c077 (bus 1, device 7) path: 2.3",
                         "05e3:0608 (bus 1, device " + std::to_string(hubNumber) + ") path: 2"}));
}

TEST(ProbeStartup, OpensTheFirstOfTwoBoardsInListOrder) {
    UsbTestbed testbed;
    const auto later = testbed.addDevice(boardAt({1}, 2));
    const auto first = testbed.addDevice(boardAt({2}, 3));  // "1-2" is listed before "1-1"
    ASSERT_NE(later, boardemu::kNoDevice);
    ASSERT_NE(first, boardemu::kNoDevice);

    ProbeSession probe(testbed, BOARDPROBE_PATH);
    ASSERT_TRUE(probe.waitForOut(kCentredAnswer)) << probe.out();
    const auto status = probe.stopWith(SIGINT);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), "exit 0");

    const auto reading = readingAfterOpening(
        probe.out(),
        listingOf({"16c0:05dc (bus 1, device 3) path: 2", "16c0:05dc (bus 1, device 2) path: 1"}),
        "No need to detach kernel driver.\n");
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->rfind("\n### SUBMIT ###\n" + kCentredAnswer, 0), 0u) << *reading;
    EXPECT_GE(testbed.events().count(EventKind::Request, first), 1u);
    EXPECT_EQ(testbed.events().count(EventKind::Opened, later), 0u);
    EXPECT_EQ(testbed.events().count(EventKind::Request, later), 0u);
}

class ProbeOpenFailure : public testing::TestWithParam<boardemu::NodeKind> {};

TEST_P(ProbeOpenFailure, SaysSoWithoutLineEndAndEnds) {
    UsbTestbed testbed;
    DeviceSetup setup = boardAt({1}, 2);
    setup.node = GetParam();
    ASSERT_NE(testbed.addDevice(setup), boardemu::kNoDevice) << testbed.error();

    // A stdin that never ends: the open failure must not wait for the user.
    ProbeSession probe(testbed, BOARDPROBE_PATH, process::ChildOptions::Input::Pipe);
    const auto status = probe.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), "exit 1");
    EXPECT_EQ(probe.out(),
              listingOf({"16c0:05dc (bus 1, device 2) path: 1"}) + "CANNOT CONNECT KESTOVA BOARD");
    EXPECT_EQ(probe.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Nodes, ProbeOpenFailure,
                         testing::Values(boardemu::NodeKind::Missing,
                                         boardemu::NodeKind::AccessDenied),
                         [](const testing::TestParamInfo<boardemu::NodeKind>& info) {
                             return info.param == boardemu::NodeKind::Missing ? "MissingNode"
                                                                              : "AccessDenied";
                         });

// Interface 0: claimed, or its kernel driver detached, or neither.
struct PreparationCase {
    const char* name;
    Faults faults;
    std::string outcome;
    bool reads;  // reading starts; otherwise exit 1 right after the outcome
    // The driver is asked only after a failed claim; libusb's detach asks
    // once more on its own before it detaches.
    std::size_t driverQueries;
    std::size_t detaches;
};

Faults claimRefused(std::string driver = "", bool queryFails = false, bool detachFails = false) {
    Faults faults;
    faults.claimRefused = true;
    faults.kernelDriver = std::move(driver);
    faults.driverQueryFails = queryFails;
    faults.detachFails = detachFails;
    return faults;
}

void PrintTo(const PreparationCase& c, std::ostream* os) { *os << c.name; }

class ProbeInterfacePreparation : public testing::TestWithParam<PreparationCase> {};

TEST_P(ProbeInterfacePreparation, PrintsItsOutcomeAndGoesOnOrEnds) {
    const PreparationCase& c = GetParam();
    UsbTestbed testbed;
    DeviceSetup setup = boardAt({1}, 2);
    setup.faults = c.faults;
    const auto board = testbed.addDevice(setup);
    ASSERT_NE(board, boardemu::kNoDevice) << testbed.error();

    // A stdin that never ends: a pause that waited on it would hang here.
    ProbeSession probe(testbed, BOARDPROBE_PATH, process::ChildOptions::Input::Pipe);
    std::optional<process::ExitStatus> status;
    if (c.reads) {
        ASSERT_TRUE(probe.waitForOut(kCentredAnswer)) << probe.out();
        status = probe.stopWith(SIGINT);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->describe(), "exit 0");
    } else {
        status = probe.waitForExit();
        ASSERT_TRUE(status) << "still running; output:\n" << probe.out();
        EXPECT_EQ(status->describe(), "exit 1");
    }

    const auto reading = readingAfterOpening(
        probe.out(), listingOf({"16c0:05dc (bus 1, device 2) path: 1"}), c.outcome);
    ASSERT_TRUE(reading);
    if (c.reads) {
        EXPECT_EQ(reading->rfind("\n### SUBMIT ###\n" + kCentredAnswer, 0), 0u) << *reading;
    } else {
        EXPECT_EQ(*reading, "");
        EXPECT_EQ(testbed.events().count(EventKind::Request, board), 0u);
    }
    EXPECT_EQ(probe.err(), "");
    // Claimed once at most: never again after a detach.
    EXPECT_EQ(testbed.events().count(EventKind::Claim, board), 1u);
    EXPECT_EQ(testbed.events().count(EventKind::DriverQuery, board), c.driverQueries);
    EXPECT_EQ(testbed.events().count(EventKind::Detach, board), c.detaches);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ProbeInterfacePreparation,
    testing::Values(PreparationCase{"ClaimSucceeds", Faults{}, "No need to detach kernel driver.\n",
                                    true, 0, 0},
                    PreparationCase{"DriverDetached", claimRefused("usbhid"),
                                    "Detach kernel driver.\n", true, 2, 1},
                    PreparationCase{"NoDriverBound", claimRefused(),
                                    "No need to detach kernel driver.\n", true, 1, 0},
                    PreparationCase{"DetachFails", claimRefused("usbhid", false, true),
                                    "Unable to detach kernel driver.\n", false, 2, 1},
                    PreparationCase{"QueryFailsAndDetachFails", claimRefused("", true, true),
                                    "Unable to detach kernel driver.\n", false, 2, 1}),
    [](const testing::TestParamInfo<PreparationCase>& info) { return info.param.name; });

}  // namespace
