/*
 * Turns what libusb reports about a device into text: printDeviceLines walks a list and prints
 * what formatDeviceLine builds, while formatBusLocation makes a location name from the same bus
 * and port queries.
 */
#include "device_listing.h"

#include <cstdio>

std::string formatDeviceLine(std::uint16_t vendorId, std::uint16_t productId, std::uint8_t bus,
                             std::uint8_t address, std::span<const std::uint8_t> ports) {
    // The longest head, "ffff:ffff (bus 255, device 255)", takes 31 characters and fits; the
    // buffer is reused for each port, so the head is copied into the string first.
    char text[64];
    std::snprintf(text, sizeof text, "%04x:%04x (bus %d, device %d)", vendorId, productId, bus,
                  address);
    std::string line = text;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // Ports 2 and 3 add " path: 2" and then ".3".
        std::snprintf(text, sizeof text, i == 0 ? " path: %d" : ".%d", ports[i]);
        line += text;
    }
    line += '\n';
    return line;
}

bool printDeviceLines(libusb_device* const* list) {
    for (; *list != nullptr; ++list) {
        libusb_device* device = *list;
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(device, &descriptor) < 0) {
            std::fputs("failed to get device descriptor", stderr);
            return false;
        }
        std::uint8_t ports[8];
        const int count = libusb_get_port_numbers(device, ports, sizeof ports);
        // A negative count is a libusb error; it becomes zero ports, since a direct cast would
        // give the span a huge length.
        const std::size_t portCount = count > 0 ? static_cast<std::size_t>(count) : 0;
        std::fputs(formatDeviceLine(descriptor.idVendor, descriptor.idProduct,
                                    libusb_get_bus_number(device),
                                    libusb_get_device_address(device), std::span(ports, portCount))
                       .c_str(),
                   stdout);
    }
    return true;
}

std::string formatBusLocation(libusb_device* device) {
    std::uint8_t ports[8];
    const int count = libusb_get_port_numbers(device, ports, sizeof ports);
    const std::string bus = std::to_string(libusb_get_bus_number(device));
    // A root hub has no port numbers, and a failed query ends up here too.
    if (count <= 0) return "usb" + bus;
    std::string location = bus + "-";
    for (int i = 0; i < count; ++i) {
        if (i > 0) location += '.';
        location += std::to_string(ports[i]);
    }
    return location;
}
