// What libusb lists for the emulated devices: IDs, bus, address, port path
// and order, for the layouts the board tests rely on.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"
#include "libusb_session.h"

namespace {

using boardemu::DeviceSetup;
using boardemu::UsbTestbed;

// Leaves bus and device number at their defaults; in the rows below that gives bus 1 and numbers
// from 2 up in the order of adding.
DeviceSetup device(std::uint16_t vendorId, std::uint16_t productId,
                   std::vector<std::uint8_t> path) {
    DeviceSetup setup;
    setup.vendorId = vendorId;
    setup.productId = productId;
    setup.portPath = std::move(path);
    return setup;
}

struct Layout {
    const char* name;
    std::function<bool(UsbTestbed&)> build;  // false: something could not be added
    std::vector<ListedDevice> listed;        // in libusb's order
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const Layout& c, std::ostream* out) { *out << c.name; }

const Layout kLayouts[] = {
    {"Empty", [](UsbTestbed&) { return true; }, {}},
    {"BoardWithDefaults",
     [](UsbTestbed& t) { return t.addBoard() != 0; },
     {{0x16c0, 0x05dc, 1, 2, "1"}}},
    {"NoPortPath",
     [](UsbTestbed& t) { return t.addDevice(device(0x16c0, 0x05dc, {})) != 0; },
     {{0x16c0, 0x05dc, 1, 2, ""}}},
    {"BehindAHubTheWholePathAndTheHubAfterIt",
     [](UsbTestbed& t) {
         // The hub is added first and gets number 2, the board 3; the list shows the later one
         // first.
         return t.addHub(1, {2}) != 0 && t.addDevice(device(0x16c0, 0x05dc, {2, 3})) != 0;
     },
     {{0x16c0, 0x05dc, 1, 3, "2.3"}, {0x05e3, 0x0608, 1, 2, "2"}}},
    {"WithoutTheHubOnlyTheLastPort",
     [](UsbTestbed& t) {
         return t.addDevice(device(0x16c0, 0x05dc, {2, 3})) != 0;
     },
     {{0x16c0, 0x05dc, 1, 2, "3"}}},
    {"NearMissIdsInReversePathOrder",
     [](UsbTestbed& t) {
         // Each near miss differs from the board in one ID only, product then vendor. Added as
         // numbers 2, 3, 4, they are listed 4, 3, 2.
         return t.addBoard() != 0 && t.addDevice(device(0x16c0, 0x05dd, {2})) != 0 &&
                t.addDevice(device(0x16c1, 0x05dc, {3})) != 0;
     },
     {{0x16c1, 0x05dc, 1, 4, "3"}, {0x16c0, 0x05dd, 1, 3, "2"}, {0x16c0, 0x05dc, 1, 2, "1"}}},
    {"TwoBoardsTheHigherPortFirst",
     [](UsbTestbed& t) {
         return t.addBoard() != 0 && t.addDevice(device(0x16c0, 0x05dc, {2})) != 0;
     },
     {{0x16c0, 0x05dc, 1, 3, "2"}, {0x16c0, 0x05dc, 1, 2, "1"}}},
    {"ChosenBusAndDeviceNumber",
     [](UsbTestbed& t) {
         // IDs and port path stay at their defaults, which the expected row shows as 16c0:05dc on
         // port 1.
         DeviceSetup setup;
         setup.busNumber = 3;
         setup.deviceNumber = 9;
         return t.addDevice(setup) != 0;
     },
     {{0x16c0, 0x05dc, 3, 9, "1"}}},
};

class UsbListing : public testing::TestWithParam<Layout> {};

TEST_P(UsbListing, IsWhatLibusbSees) {
    UsbTestbed testbed;
    ASSERT_TRUE(GetParam().build(testbed)) << testbed.error();
    // Declared after the testbed, so it is destroyed first; opened after build, so the devices are
    // there when libusb starts.
    LibusbSession usb;
    ASSERT_EQ(usb.initResult(), 0);
    const std::vector<ListedDevice> listed = listDevices(usb.get());
    EXPECT_EQ(listed, GetParam().listed) << describe(listed);
}

INSTANTIATE_TEST_SUITE_P(Layouts, UsbListing, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so a new row's name must keep to that.
                             return std::string(info.param.name);
                         });

TEST(UsbTestbedDevices, RefusesASecondDeviceAtTheSamePlace) {
    UsbTestbed testbed;
    ASSERT_NE(testbed.addBoard(), boardemu::kNoDevice);
    // Both calls use the same default place, bus 1 port 1, which the error names as "1-1".
    EXPECT_EQ(testbed.addBoard(), boardemu::kNoDevice);
    EXPECT_NE(testbed.error().find("1-1"), std::string::npos) << testbed.error();
    DeviceSetup taken;
    taken.portPath = {2};
    // Port 2 is free, but the first board already holds number 2, so the number alone causes the
    // refusal.
    taken.deviceNumber = 2;
    EXPECT_EQ(testbed.addDevice(taken), boardemu::kNoDevice);
}

TEST(UsbTestbedDevices, InfoNamesTheNodeAndSysfsPath) {
    UsbTestbed testbed;
    ASSERT_NE(testbed.addHub(1, {2}), boardemu::kNoDevice);
    // The hub has taken number 2, so the board gets 3, padded to 003 in the node path; sysfs joins
    // bus and ports as 1-2.3.
    const boardemu::DeviceId board = testbed.addDevice(device(0x16c0, 0x05dc, {2, 3}));
    const auto info = testbed.info(board);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->plugged);
    EXPECT_EQ(info->deviceNumber, 3);
    EXPECT_EQ(info->nodePath, "/dev/bus/usb/001/003");
    EXPECT_EQ(info->sysfsPath, "/sys/devices/usb1/1-2/1-2.3");
}

}  // namespace
