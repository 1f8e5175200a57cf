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
    Normal,   // the record, truncated to wLength
    None,     // never answered: libusb times the transfer out and discards it
    Short,    // only the first `shortLength` bytes (and never more than wLength)
    Stall,    // the request stalls (URB status -EPIPE)
    Garbled,  // the whole record, its first byte not a sign: a parser rejects it
};

// Yaw, pitch and roll, in the record's order.
struct Angles {
    double yaw = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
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

    // What a real sensor adds to the angles of a well-formed record, at the
    // moment each answer is made (a malformed record is answered as it is):
    Angles noise;  // standard deviation of Gaussian noise, degrees, drawn per answer
    // Degrees per minute. The offset grows from the moment the drift is set
    // or changed (a change starts again from zero; 0 removes it).
    Angles drift;

    // Every Nth record request of the device (0: none) is answered with
    // `glitchMode` instead (and `glitchShortLength` for AnswerMode::Short),
    // `glitchDelay` late when that is above zero (a late answer).
    unsigned glitchEvery = 0;
    AnswerMode glitchMode = AnswerMode::None;
    std::size_t glitchShortLength = 0;
    std::chrono::milliseconds glitchDelay{0};

    // Contact bounce: for this long after the record's fire (byte 25) or
    // shot (byte 24) flag changes, the flag alternates between its old and
    // its new value from one answer to the next.
    std::chrono::milliseconds fireBounce{0};
    std::chrono::milliseconds shotBounce{0};
};

// One answer of a script (UsbTestbed::setAnswerScript): the record requests
// of the board consume a script's answers in order, one each.
struct ScriptedAnswer {
    AnswerMode mode = AnswerMode::Normal;
    std::size_t shortLength = 0;         // for AnswerMode::Short
    std::chrono::milliseconds delay{0};  // how late it comes
    Record record = centredRecord();
    // When it is due, counted from the first answer of the script: an
    // answer is never made earlier, so that a program asking faster than
    // the script's board was asked gets the script's pace.
    std::chrono::microseconds at{0};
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
