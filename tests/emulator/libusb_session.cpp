/*
 * Turns libusb's device list into plain values that tests can compare and print, and opens a
 * device by its IDs. Both walks keep libusb's order and hold the list only for the call:
 * listDevices copies out what it needs, and a handle from openFirst keeps its device referenced
 * until libusb_close.
 */
#include "libusb_session.h"

#include <cstdio>

std::vector<ListedDevice> listDevices(libusb_context* context) {
    DeviceList list(context);
    std::vector<ListedDevice> devices;
    for (ssize_t i = 0; i < list.size(); ++i) {
        libusb_device_descriptor descriptor{};
        libusb_get_device_descriptor(list[i], &descriptor);
        ListedDevice device{descriptor.idVendor, descriptor.idProduct,
                            libusb_get_bus_number(list[i]), libusb_get_device_address(list[i]), ""};
        std::uint8_t ports[8];
        const int count = libusb_get_port_numbers(list[i], ports, 8);
        // Ports {2, 3} give "2.3". No ports, or a negative error code, skip the loop and leave the
        // path empty.
        for (int p = 0; p < count; ++p) device.path += (p ? "." : "") + std::to_string(ports[p]);
        devices.push_back(device);
    }
    return devices;
}

std::string describe(const std::vector<ListedDevice>& devices) {
    std::string text;
    for (const ListedDevice& d : devices) {
        char line[96];
        std::snprintf(line, sizeof line, "%04x:%04x bus %d dev %d path '%s'\n", d.vendorId,
                      d.productId, d.bus, d.address, d.path.c_str());
        text += line;
    }
    return text;
}

libusb_device_handle* openFirst(libusb_context* context, std::uint16_t vendorId,
                                std::uint16_t productId, int* openResult) {
    DeviceList list(context);
    for (ssize_t i = 0; i < list.size(); ++i) {
        libusb_device_descriptor descriptor{};
        libusb_get_device_descriptor(list[i], &descriptor);
        if (descriptor.idVendor != vendorId || descriptor.idProduct != productId) continue;
        libusb_device_handle* handle = nullptr;
        const int result = libusb_open(list[i], &handle);
        if (openResult) *openResult = result;
        // The first match decides: if it fails to open, later devices with the same IDs are not
        // tried.
        return result == 0 ? handle : nullptr;
    }
    if (openResult) *openResult = LIBUSB_ERROR_NOT_FOUND;
    return nullptr;
}
