#include "interface_preparation.h"

#include <cstdio>

namespace {
constexpr int kBoardInterface = 0;
}

bool prepareInterface(libusb_device_handle* handle) {
    // Any non-zero answer of the query means "detach": an error code as well
    // as 1 for an active driver.
    const bool detachNeeded = libusb_claim_interface(handle, kBoardInterface) != 0 &&
                              libusb_kernel_driver_active(handle, kBoardInterface) != 0;
    if (!detachNeeded) {
        std::printf("No need to detach kernel driver.\n");
        return true;
    }
    if (libusb_detach_kernel_driver(handle, kBoardInterface) != 0) {
        std::printf("Unable to detach kernel driver.\n");
        return false;
    }
    std::printf("Detach kernel driver.\n");
    return true;
}
