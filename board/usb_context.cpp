#include "usb_context.h"

#include <cstdio>

#include "board_identity.h"
#include "device_listing.h"

namespace {

// libusb's device list, released with unreferencing when the scope ends.
class DeviceList {
public:
    explicit DeviceList(libusb_context* context) {
        if (context != nullptr && libusb_get_device_list(context, &list) < 0) list = nullptr;
    }
    ~DeviceList() {
        if (list != nullptr) libusb_free_device_list(list, 1);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    // Null when there is no context or the enumeration failed: an empty list.
    libusb_device** get() const { return list; }

private:
    libusb_device** list = nullptr;
};

}  // namespace

UsbContext::UsbContext() {
    if (libusb_init(&context) < 0) {
        context = nullptr;
        std::fputs("Erorr occur while initializing \"libusb\"\n", stdout);
        std::fflush(stdout);
    }
}

UsbContext::~UsbContext() {
    if (context != nullptr) libusb_exit(context);
}

bool UsbContext::findBoard(std::unique_ptr<KestovaUsbDevice>& board) {
    DeviceList devices(context);
    if (devices.get() == nullptr) return false;

    for (libusb_device** entry = devices.get(); *entry != nullptr; ++entry) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(*entry, &descriptor) < 0) {
            std::fputs("failed to get device descriptor\n", stdout);
            std::fflush(stdout);
            return false;
        }
        if (!isKestovaBoard(descriptor)) continue;

        // Constructed while the list still holds its reference to the device.
        auto found = std::make_unique<KestovaUsbDevice>(*entry);
        if (!found->isOpen()) {
            if (found->openError() == LIBUSB_ERROR_ACCESS) {
                std::fputs(
                    "\nPermission denied on the board (16c0:05dc): install the udev rule "
                    "described in the README under \"Board permissions\".\n",
                    stdout);
                std::fflush(stdout);
            }
            return false;
        }
        board = std::move(found);
        return true;
    }
    return false;
}

void UsbContext::printDeviceList() {
    DeviceList devices(context);
    if (devices.get() != nullptr) printDeviceLines(devices.get());
    std::fflush(stdout);
}
