/*
 * Opens the board and keeps its handle and record buffers until they are released. Construction
 * goes in steps, each of which may end it early, so a partly built object is told apart by a null
 * `handle` or missing buffers. `poll` then reads one record at a time on the owner's thread, and a
 * lost board makes it close the device. `close` joins the reader before `release` takes the shared
 * members away under `bufferMutex`.
 */
#include "kestova_usb_device.h"

#include <cstdio>
#include <utility>

#include "board_identity.h"
#include "board_interface.h"
#include "device_listing.h"

KestovaUsbDevice::KestovaUsbDevice(libusb_device* matchedDevice, OpenFailureReport openFailure)
    : device(matchedDevice) {
    readerRunning = true;
    copyInProgress = false;
    // Taken before the open, so a board that cannot be opened still has a location.
    busLocation = formatBusLocation(device);

    libusb_device_handle* opened = nullptr;
    openResult = libusb_open(device, &opened);
    if (openResult == 0) handle.reset(opened);
    if (openResult != 0) {
        if (openFailure == OpenFailureReport::Printed) {
            std::fputs("CANNOT CONNECT KESTOVA BOARD", stdout);
            std::fflush(stdout);
        }
        return;
    }

    // A return from here keeps the handle but has no buffers, so `isOpen` is true while
    // `kernelDriverKept` tells that the board cannot be read.
    if (prepareBoardInterface(handle.get()) == InterfacePreparation::DetachFailed) {
        driverKept = true;
        if (openFailure != OpenFailureReport::Nothing) {
            std::fputs("UNABLE TO DETACH KERNEL DRIVER\n", stdout);
            std::fflush(stdout);
        }
        return;
    }

    frontBuffer = std::make_unique<std::uint8_t[]>(bufferSize);
    backBuffer = std::make_unique<std::uint8_t[]>(bufferSize);
}

KestovaUsbDevice::~KestovaUsbDevice() { close(); }

void KestovaUsbDevice::poll(std::uint8_t* buffer) {
    // A started reader owns the handle, and may close it, until it is joined.
    if (readerStarted || handle == nullptr) return;
    const int result =
        libusb_control_transfer(handle.get(), kBoardRequestType, kBoardRequest, 0, 0, buffer,
                                static_cast<std::uint16_t>(recordLength), kBoardRequestTimeoutMs);
    // Other results, such as a time-out or a short answer, leave the device open, and the next
    // `poll` simply asks again.
    if (result == LIBUSB_ERROR_NO_DEVICE || result == LIBUSB_ERROR_OTHER) {
        reportDisconnect();
        close();
    }
}

void KestovaUsbDevice::reportDisconnect() {
    std::fputs(
        "[KestovaUsbDevice::usbEventHandler] LIBUSB_ERROR_NO_DEVICE || result == "
        "LIBUSB_ERROR_OTHER\n",
        stdout);
    std::fflush(stdout);
}

bool KestovaUsbDevice::isOpen() const {
    std::lock_guard lock(bufferMutex);
    return handle != nullptr;
}

void KestovaUsbDevice::close() {
    // The reader uses the handle without the lock, so it must have ended before the handle goes.
    stopReader();
    release();
}

void KestovaUsbDevice::release() {
    std::unique_ptr<std::uint8_t[]> front;
    std::unique_ptr<std::uint8_t[]> back;
    HandleOwner closing;
    {
        // Once the pointers are null under the lock no `copyLatest` can reach
        // the buffers, so they are freed outside it.
        std::lock_guard lock(bufferMutex);
        readerRunning = false;
        front = std::move(frontBuffer);
        back = std::move(backBuffer);
        closing = std::move(handle);
    }
    front.reset();
    back.reset();
    closing.reset();  // libusb_close, after the buffers
}
