// The testbed's failures: every failing call of the owning thread leaves its
// reason in error(); the setters and getters of a device, which any thread
// may call, fail only for an unknown device and leave error() alone.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"

namespace {

using boardemu::DeviceSetup;
using boardemu::kNoDevice;
using boardemu::UsbTestbed;

constexpr boardemu::DeviceId kUnknown = 42;

DeviceSetup atPort(std::vector<std::uint8_t> path, std::uint8_t deviceNumber = 0) {
    DeviceSetup setup;
    setup.portPath = std::move(path);
    setup.deviceNumber = deviceNumber;
    return setup;
}

struct Failure {
    const char* name;
    std::function<bool(UsbTestbed&)> fails;  // true when the last call failed as it should
    const char* reason;                      // words that error() holds afterwards
};

void PrintTo(const Failure& c, std::ostream* out) { *out << c.name; }

const Failure kFailures[] = {
    {"DevicePortZero", [](UsbTestbed& t) { return t.addDevice(atPort({0})) == kNoDevice; },
     "port numbers start at 1"},
    {"HubPortZero",
     [](UsbTestbed& t) {
         return t.addHub(1, {2, 0}) == kNoDevice;
     },
     "port numbers start at 1"},
    {"SamePlace",
     [](UsbTestbed& t) { return t.addBoard() != kNoDevice && t.addBoard() == kNoDevice; },
     "a device is already plugged in at"},
    {"TakenDeviceNumber",
     [](UsbTestbed& t) {
         return t.addBoard() != kNoDevice && t.addDevice(atPort({2}, 2)) == kNoDevice;
     },
     "device number 2 is taken on bus 1"},
    {"UnplugUnknown", [](UsbTestbed& t) { return !t.unplug(kUnknown); }, "no device 42"},
    {"UnplugTwice",
     [](UsbTestbed& t) {
         const boardemu::DeviceId id = t.addBoard();
         return id != kNoDevice && t.unplug(id) && !t.unplug(id);
     },
     "is not plugged in"},
    {"PlugUnknown", [](UsbTestbed& t) { return !t.plug(kUnknown); }, "no device 42"},
    {"PlugPlugged",
     [](UsbTestbed& t) {
         const boardemu::DeviceId id = t.addBoard();
         return id != kNoDevice && !t.plug(id);
     },
     "is plugged in already"},
    {"SetNodeUnknown",
     [](UsbTestbed& t) { return !t.setNode(kUnknown, boardemu::NodeKind::Missing); },
     "no device 42"},
};

class UsbTestbedFailure : public testing::TestWithParam<Failure> {};

TEST_P(UsbTestbedFailure, LeavesItsReason) {
    UsbTestbed testbed;
    ASSERT_TRUE(GetParam().fails(testbed)) << testbed.error();
    EXPECT_NE(testbed.error().find(GetParam().reason), std::string::npos) << testbed.error();
}

INSTANTIATE_TEST_SUITE_P(Calls, UsbTestbedFailure, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<Failure>& info) {
                             return std::string(info.param.name);
                         });

TEST(UsbTestbedDeviceAccess, FailsForAnUnknownDeviceWithoutTouchingTheReason) {
    UsbTestbed testbed;
    ASSERT_NE(testbed.addBoard(), kNoDevice);
    ASSERT_FALSE(testbed.unplug(kUnknown));
    const std::string reason = testbed.error();

    EXPECT_FALSE(testbed.setRecord(kUnknown, boardemu::Record{}));
    EXPECT_FALSE(testbed.setRecord(kUnknown, boardemu::RecordFields{}));
    EXPECT_FALSE(testbed.setFaults(kUnknown, boardemu::Faults{}));
    EXPECT_FALSE(testbed.updateFaults(kUnknown, [](boardemu::Faults&) {}));
    EXPECT_FALSE(testbed.record(kUnknown));
    EXPECT_FALSE(testbed.faults(kUnknown));
    EXPECT_FALSE(testbed.info(kUnknown));
    EXPECT_EQ(testbed.error(), reason);
}

}  // namespace
