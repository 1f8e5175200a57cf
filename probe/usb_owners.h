#pragma once

#include <memory>

#include <libusb.h>

// Owners for the libusb objects of the main flow. Each releases its object
// when it goes out of scope; reset() releases it earlier. Declared in the
// order of creation, they are destroyed in the reverse order, the context
// last. None of them may release a transfer that is still pending: the main
// flow joins the event thread, which ends only once nothing is pending.

struct ContextExit {
    void operator()(libusb_context* context) const { libusb_exit(context); }
};
using ContextOwner = std::unique_ptr<libusb_context, ContextExit>;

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
