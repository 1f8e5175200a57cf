/*
 * Builds the text from which umockdev makes a USB device, along with the sysfs and node names that
 * follow from its place on the bus. describeDevice joins uevent properties, sysfs attributes and
 * the hex dump of a descriptor block, so the same IDs and numbers appear in several forms that
 * must agree. The functions keep no state.
 */
#include "sysfs_description.h"

#include <cstdio>

namespace boardemu {
namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char pair[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

void putWord(std::vector<std::uint8_t>& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

// As sysfs gives them: little-endian, device descriptor first.
std::vector<std::uint8_t> descriptors(const SysfsDevice& device) {
    std::vector<std::uint8_t> bytes{18, 1};
    putWord(bytes, device.hub ? 0x0200 : 0x0110);  // bcdUSB
    bytes.push_back(device.hub ? 0x09 : 0xff);     // bDeviceClass: hub / vendor
    bytes.push_back(0);                            // bDeviceSubClass
    bytes.push_back(device.hub ? 1 : 0);           // bDeviceProtocol
    bytes.push_back(device.hub ? 64 : 8);          // bMaxPacketSize0
    putWord(bytes, device.vendorId);
    putWord(bytes, device.productId);
    putWord(bytes, 0x0100);                   // bcdDevice
    bytes.insert(bytes.end(), {0, 0, 0, 1});  // no strings, one configuration

    // wTotalLength counts the configuration descriptor and all that follows it: 9 + 9 + 7 = 25 for
    // the hub, 9 + 9 = 18 otherwise. It must change with the descriptors appended below.
    const std::uint16_t total = device.hub ? 25 : 18;
    bytes.insert(bytes.end(), {9, 2});
    putWord(bytes, total);
    bytes.insert(bytes.end(), {1, 1, 0, 0x80, 50});  // 1 interface, value 1, 100 mA
    if (device.hub) {
        bytes.insert(bytes.end(), {9, 4, 0, 0, 1, 0x09, 0, 0, 0});  // hub interface, 1 endpoint
        bytes.insert(bytes.end(), {7, 5, 0x81, 0x03, 1, 0, 12});    // interrupt IN status endpoint
    } else {
        bytes.insert(bytes.end(),
                     {9, 4, 0, 0, 0, 0xff, 0, 0, 0});  // vendor interface, control only
    }
    return bytes;
}

}  // namespace

std::string sysfsName(const DevicePlace& place) {
    if (place.portPath.empty()) return "usb" + std::to_string(place.busNumber);
    std::string name = std::to_string(place.busNumber);
    for (std::size_t i = 0; i < place.portPath.size(); ++i)
        name += (i == 0 ? "-" : ".") + std::to_string(place.portPath[i]);
    return name;
}

std::string sysfsPath(const DevicePlace& place) {
    std::string path = "/sys/devices/usb" + std::to_string(place.busNumber);
    // The prefix grows by one port per round, so each ancestor adds its own directory: ports {2,
    // 3} on bus 1 append /1-2 and then /1-2.3.
    DevicePlace prefix{place.busNumber, {}};
    for (std::uint8_t port : place.portPath) {
        prefix.portPath.push_back(port);
        path += "/" + sysfsName(prefix);
    }
    return path;
}

std::string nodePath(std::uint8_t busNumber, std::uint8_t deviceNumber) {
    char path[32];
    std::snprintf(path, sizeof path, "/dev/bus/usb/%03u/%03u", busNumber, deviceNumber);
    return path;
}

std::string describeDevice(const SysfsDevice& device) {
    char numbers[256];
    // The uevent numbers are padded and the attributes are not: device 5 gives DEVNUM=005 but
    // devnum=5. The doubled backslash leaves a literal \n in the text, which umockdev unescapes to
    // the newline that ends a sysfs value. The 100 in PRODUCT is bcdDevice 0x0100 in hex.
    std::snprintf(numbers, sizeof numbers,
                  "E: BUSNUM=%03u\nE: DEVNUM=%03u\nE: PRODUCT=%x/%x/100\n"
                  "A: busnum=%u\\n\nA: devnum=%u\\n\nA: idVendor=%04x\\n\nA: idProduct=%04x\\n\n",
                  device.place.busNumber, device.deviceNumber, device.vendorId, device.productId,
                  device.place.busNumber, device.deviceNumber, device.vendorId, device.productId);
    std::string text = "P: " + sysfsPath(device.place).substr(4) + "\n";  // without "/sys"
    text += "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n";
    text += "E: DEVNAME=" + nodePath(device.place.busNumber, device.deviceNumber) + "\n";
    text += numbers;
    // Low speed (1.5) goes with the 8-byte bMaxPacketSize0 in the descriptors, high speed (480)
    // with the hub's 64.
    text += device.hub ? "A: speed=480\\n\n" : "A: speed=1.5\\n\n";
    text += "A: bConfigurationValue=1\\n\nA: bNumConfigurations=1\\n\n";
    text += "H: descriptors=" + hex(descriptors(device)) + "\n";
    return text;
}

}  // namespace boardemu
