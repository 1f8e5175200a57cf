#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "boardemu/record.h"

namespace boardemu {

// Handle of a device added to a UsbTestbed; 0 is never a valid device.
using DeviceId = int;
inline constexpr DeviceId kNoDevice = 0;

inline constexpr std::uint16_t kBoardVendorId = 0x16c0;
inline constexpr std::uint16_t kBoardProductId = 0x05dc;

// How the device answers control requests (the vendor record request and
// everything else alike; everything but the vendor request stalls anyway).
enum class AnswerMode {
    Normal,  // the record, truncated to wLength
    None,    // never answered: libusb times the transfer out and discards it
    Short,   // only the first `shortLength` bytes (and never more than wLength)
    Stall,   // the request stalls (URB status -EPIPE)
};

// What the device node looks like to the program that opens it.
enum class NodeKind {
    Normal,        // a pty-backed node; libusb_open succeeds
    Missing,       // no node at all: libusb_open answers LIBUSB_ERROR_NO_DEVICE
    AccessDenied,  // a node that cannot be opened read-write: LIBUSB_ERROR_ACCESS
};

// Fault switches. They may be changed at any time (UsbTestbed::setFaults);
// a change applies to requests submitted afterwards. Claim, driver and
// detach switches act when the program makes those calls.
struct Faults {
    AnswerMode answer = AnswerMode::Normal;
    std::size_t shortLength = 0;               // for AnswerMode::Short
    std::chrono::milliseconds answerDelay{0};  // every answer (stall included) comes this late
    bool claimRefused = false;                 // CLAIMINTERFACE fails with EBUSY
    // Name of the kernel driver bound to interface 0 ("" = none). A
    // successful detach unbinds it; a re-plug binds it again.
    std::string kernelDriver;
    bool driverQueryFails = false;  // GETDRIVER fails with EIO (libusb: LIBUSB_ERROR_OTHER)
    bool detachFails = false;       // USBDEVFS_DISCONNECT fails with EPERM
};

// One emulated USB device. The defaults describe the board on bus 1 behind
// port 1 ("1-1"), low speed, answering the centred record.
//
// Naming and order: the sysfs name follows the port path: {} gives "usbB"
// (a root-hub position; libusb reports no port path, so only one such
// device per bus), {2} gives "B-2", {2, 3} gives "B-2.3" below "B-2".
// libusb 1.0.26 lists devices in the reverse order of their sysfs paths
// ("1-2" before "1-1"), a hub after the devices behind it. A path of more
// than one port is only reported whole when the hub at its prefix was added
// (addHub); otherwise libusb sees just the last port.
struct DeviceSetup {
    std::uint16_t vendorId = kBoardVendorId;
    std::uint16_t productId = kBoardProductId;
    std::uint8_t busNumber = 1;
    std::vector<std::uint8_t> portPath{1};
    std::uint8_t deviceNumber = 0;  // 0: the next number not used on the bus
    NodeKind node = NodeKind::Normal;
    Faults faults;
    Record record = centredRecord();
};

// Where a device is now, as libusb sees it.
struct DeviceInfo {
    DeviceId id = kNoDevice;
    bool plugged = false;
    std::uint8_t busNumber = 0;
    std::uint8_t deviceNumber = 0;  // changes with every plug
    std::string sysfsPath;          // e.g. "/sys/devices/usb1/1-2/1-2.3"
    std::string nodePath;           // e.g. "/dev/bus/usb/001/005"
};

}  // namespace boardemu
