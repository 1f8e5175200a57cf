#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <libusb.h>

// One line of the USB device listing, with its line end:
// "16c0:05dc (bus 1, device 7) path: 2.3\n". The path part appears only
// when there is at least one port number.
std::string formatDeviceLine(std::uint16_t vendorId, std::uint16_t productId, std::uint8_t bus,
                             std::uint8_t address, std::span<const std::uint8_t> ports);

// Prints the listing line of every device of a null-terminated list to
// standard output, in list order. Stops at the first device whose descriptor
// cannot be read, writing "failed to get device descriptor" (no line end) to
// standard error, and then returns false. The list stays the caller's.
bool printDeviceLines(libusb_device* const* list);

// Where `device` is plugged in, as sysfs names it: "1-2.3" for bus 1, ports
// 2 then 3; "usb1" when libusb reports no port path.
std::string formatBusLocation(libusb_device* device);
