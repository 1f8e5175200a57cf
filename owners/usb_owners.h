#pragma once

#include <sys/types.h>

#include <memory>

#include <libusb.h>

// Owners for libusb objects: each releases its object when it goes, copies
// are impossible, an empty owner releases nothing, reset() releases early.
// Declared in the order of creation they go in the reverse order, the
// context last. A transfer must not be freed while it is pending.

struct ContextExit {
    void operator()(libusb_context* context) const { libusb_exit(context); }
};
using ContextOwner = std::unique_ptr<libusb_context, ContextExit>;

// Freed with unreferencing: a device stays valid only through a handle
// opened on it while the list was held (the handle keeps its own reference).
struct DeviceListFree {
    void operator()(libusb_device** list) const { libusb_free_device_list(list, 1); }
};
using DeviceListOwner = std::unique_ptr<libusb_device*, DeviceListFree>;

struct HandleClose {
    void operator()(libusb_device_handle* handle) const { libusb_close(handle); }
};
using HandleOwner = std::unique_ptr<libusb_device_handle, HandleClose>;

struct TransferFree {
    void operator()(libusb_transfer* transfer) const { libusb_free_transfer(transfer); }
};
using TransferOwner = std::unique_ptr<libusb_transfer, TransferFree>;

// A new libusb context; empty when libusb_init fails. `result`, when given,
// receives libusb_init's result.
inline ContextOwner makeContext(int* result = nullptr) {
    libusb_context* context = nullptr;
    const int initResult = libusb_init(&context);
    if (result != nullptr) *result = initResult;
    return ContextOwner(initResult < 0 ? nullptr : context);
}

// The null-terminated device list of `context`; empty when `context` is null
// or the enumeration fails. `count`, when given, receives the number of
// devices (0 for an empty owner).
inline DeviceListOwner deviceListOf(libusb_context* context, ssize_t* count = nullptr) {
    libusb_device** list = nullptr;
    const ssize_t listed = context != nullptr ? libusb_get_device_list(context, &list) : -1;
    if (count != nullptr) *count = listed < 0 ? 0 : listed;
    return DeviceListOwner(listed < 0 ? nullptr : list);
}
