/*
 * Tries one claim and at most one detach; NoDetachNeeded covers both a claimed interface and an
 * unclaimed one without a driver, so it does not prove ownership.
 */
#include "board_interface.h"

namespace {
constexpr int kBoardInterface = 0;
}

InterfacePreparation prepareBoardInterface(libusb_device_handle* handle) {
    if (libusb_claim_interface(handle, kBoardInterface) == 0 ||
        libusb_kernel_driver_active(handle, kBoardInterface) == 0) {
        return InterfacePreparation::NoDetachNeeded;
    }
    return libusb_detach_kernel_driver(handle, kBoardInterface) == 0
               ? InterfacePreparation::Detached
               : InterfacePreparation::DetachFailed;
}
