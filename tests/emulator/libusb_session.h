#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

// A libusb context for one test, ended on destruction. Create it after the
// testbed and let it go first: the testbed answers its ioctls.
class LibusbSession {
public:
    LibusbSession() { initResult_ = libusb_init(&context_); }
    ~LibusbSession() {
        if (context_) libusb_exit(context_);
    }
    LibusbSession(const LibusbSession&) = delete;
    LibusbSession& operator=(const LibusbSession&) = delete;

    libusb_context* get() const { return context_; }
    int initResult() const { return initResult_; }

private:
    libusb_context* context_ = nullptr;
    int initResult_ = 0;
};

// A device list, released on destruction.
class DeviceList {
public:
    explicit DeviceList(libusb_context* context) { count_ = libusb_get_device_list(context, &list_); }
    ~DeviceList() {
        if (list_) libusb_free_device_list(list_, 1);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    ssize_t size() const { return count_; }
    libusb_device* operator[](ssize_t i) const { return list_[i]; }

private:
    libusb_device** list_ = nullptr;
    ssize_t count_ = 0;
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
libusb_device_handle* openFirst(libusb_context* context, std::uint16_t vendorId, std::uint16_t productId,
                                int* openResult = nullptr);
