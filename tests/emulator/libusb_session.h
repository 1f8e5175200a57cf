#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "usb_owners.h"

// A libusb context for one test, ended on destruction. Create it after the
// testbed and let it go first: the testbed answers its ioctls.
class LibusbSession {
public:
    LibusbSession() : context_(makeContext(&initResult_)) {}

    libusb_context* get() const { return context_.get(); }
    int initResult() const { return initResult_; }

private:
    int initResult_ = 0;
    ContextOwner context_;
};

// A device list with its count, for indexing; an empty one when the
// enumeration fails.
class DeviceList {
public:
    explicit DeviceList(libusb_context* context) : list_(deviceListOf(context, &count_)) {}

    ssize_t size() const { return count_; }
    libusb_device* operator[](ssize_t i) const { return list_.get()[i]; }

private:
    ssize_t count_ = 0;
    DeviceListOwner list_;
};

// One entry of libusb's device list as the device listing shows it.
struct ListedDevice {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int bus = 0;
    int address = 0;
    std::string path;  // "2.3", "" for none

    bool operator==(const ListedDevice&) const = default;
};

std::vector<ListedDevice> listDevices(libusb_context* context);
std::string describe(const std::vector<ListedDevice>& devices);

// Opens the first device of libusb's list with these IDs; nullptr if none.
libusb_device_handle* openFirst(libusb_context* context, std::uint16_t vendorId,
                                std::uint16_t productId, int* openResult = nullptr);
