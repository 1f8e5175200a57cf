#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boardemu {

// Where a device sits, in the names the kernel would give it.
struct DevicePlace {
    std::uint8_t busNumber = 1;
    std::vector<std::uint8_t> portPath;  // {} = root-hub position
};

// "usb1", "1-2", "1-2.3".
std::string sysfsName(const DevicePlace& place);
// "/sys/devices/usb1/1-2/1-2.3" (a device below the root hub of its bus).
std::string sysfsPath(const DevicePlace& place);
// "/dev/bus/usb/001/005".
std::string nodePath(std::uint8_t busNumber, std::uint8_t deviceNumber);

// What libusb reads from sysfs for one device.
struct SysfsDevice {
    DevicePlace place;
    std::uint8_t deviceNumber = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool hub = false;
};

// The device in umockdev's text format (umockdev_testbed_add_from_string):
// busnum, devnum, speed, bConfigurationValue, the descriptors (device,
// configuration, one interface) and the uevent properties DEVTYPE and
// DEVNAME. No "N:" line: the node is made by the testbed itself.
std::string describeDevice(const SysfsDevice& device);

}  // namespace boardemu
