#include "kestova_usb_device.h"

#include <cstdio>

#include "board_identity.h"

KestovaUsbDevice::KestovaUsbDevice(libusb_device* matchedDevice) : device(matchedDevice) {
    readerRunning = true;
    copyInProgress = false;

    openResult = libusb_open(device, &handle);
    if (openResult != 0) {
        handle = nullptr;
        std::fputs("CANNOT CONNECT KESTOVA BOARD", stdout);
        std::fflush(stdout);
        return;
    }

    if (libusb_claim_interface(handle, 0) != 0) {
        // A refused claim is only worth a detach when a driver may hold the
        // interface; an error from the query is treated as "maybe".
        if (libusb_kernel_driver_active(handle, 0) != 0 &&
            libusb_detach_kernel_driver(handle, 0) != 0) {
            std::fputs("UNABLE TO DETACH KERNEL DRIVER\n", stdout);
            std::fflush(stdout);
            return;
        }
    }

    frontBuffer = std::make_unique<std::uint8_t[]>(bufferSize);
    backBuffer = std::make_unique<std::uint8_t[]>(bufferSize);
}

KestovaUsbDevice::~KestovaUsbDevice() { close(); }

void KestovaUsbDevice::poll(std::uint8_t* buffer) {
    if (handle == nullptr) return;
    const int result = libusb_control_transfer(handle, kBoardRequestType, kBoardRequest, 0, 0,
                                               buffer, static_cast<std::uint16_t>(recordLength),
                                               kBoardRequestTimeoutMs);
    if (result == LIBUSB_ERROR_NO_DEVICE || result == LIBUSB_ERROR_OTHER) disconnected();
}

void KestovaUsbDevice::disconnected() {
    std::fputs(
        "[KestovaUsbDevice::usbEventHandler] LIBUSB_ERROR_NO_DEVICE || result == "
        "LIBUSB_ERROR_OTHER\n",
        stdout);
    std::fflush(stdout);
    close();
}

void KestovaUsbDevice::close() {
    readerRunning = false;
    frontBuffer.reset();
    backBuffer.reset();
    if (handle != nullptr) {
        libusb_close(handle);
        handle = nullptr;
    }
}
