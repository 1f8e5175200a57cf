/*
 * Finds the board among the devices libusb lists and hands it to the caller as an open
 * `KestovaUsbDevice`. The searches differ in how they choose a device, then share `openFound`,
 * which alone constructs the board and records why an open failed. Each search holds its device
 * list until `openFound` has returned, because the list's references keep the chosen device alive
 * until its handle is open.
 */
#include "usb_context.h"

#include <cstdio>

#include "board_finder.h"
#include "board_identity.h"
#include "device_listing.h"

UsbContext::UsbContext(OpenFailureReport initFailure) : context(makeContext()) {
    if (!context && initFailure == OpenFailureReport::Printed) {
        std::fputs("Erorr occur while initializing \"libusb\"\n", stdout);
        std::fflush(stdout);
    }
}

UsbContext::~UsbContext() = default;

bool UsbContext::findBoard(std::unique_ptr<KestovaUsbDevice>& board,
                           OpenFailureReport openFailure) {
    // Cleared first, so that an error from an earlier search does not outlive it when this one
    // finds no board.
    openError = 0;
    // Empty when there is no context or the enumeration failed: no board.
    const DeviceListOwner devices = deviceListOf(context.get());
    if (!devices) return false;

    libusb_device* device = nullptr;
    switch (findFirstBoard(devices.get(), &device)) {
        case BoardSearch::Found: break;
        case BoardSearch::UnreadableDescriptor:
            std::fputs("failed to get device descriptor\n", stdout);
            std::fflush(stdout);
            return false;
        case BoardSearch::NotFound: return false;
    }

    return openFound(device, board, openFailure);
}

bool UsbContext::findBoardAt(const std::string& location, std::unique_ptr<KestovaUsbDevice>& board,
                             OpenFailureReport openFailure) {
    return findBoardWhere([&location](const std::string& place) { return place == location; },
                          board, openFailure);
}

bool UsbContext::findBoardWhere(const std::function<bool(const std::string& location)>& wanted,
                                std::unique_ptr<KestovaUsbDevice>& board,
                                OpenFailureReport openFailure) {
    openError = 0;
    const DeviceListOwner devices = deviceListOf(context.get());
    if (!devices) return false;
    // libusb ends the list with a null entry.
    for (libusb_device* const* entry = devices.get(); *entry != nullptr; ++entry) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(*entry, &descriptor) < 0) continue;
        // The IDs are tested first, so `wanted` is asked about boards only. The first accepted
        // board settles the search: if it fails to open, later ones are not tried.
        if (isKestovaBoard(descriptor) && wanted(formatBusLocation(*entry)))
            return openFound(*entry, board, openFailure);
    }
    return false;
}

bool UsbContext::openFound(libusb_device* device, std::unique_ptr<KestovaUsbDevice>& board,
                           OpenFailureReport openFailure) {
    // Constructed while the caller's list still holds its reference to the device.
    auto found = std::make_unique<KestovaUsbDevice>(device, openFailure);
    // A board whose kernel driver could not be detached still has its handle, so it passes this
    // test and is handed out as found; the caller has to ask `kernelDriverKept`.
    if (!found->isOpen()) {
        openError = found->openError();
        if (openError == LIBUSB_ERROR_ACCESS && openFailure == OpenFailureReport::Printed) {
            // The open's own line on stdout ends here; what to do about it
            // is a hint, for stderr.
            std::fputs("\n", stdout);
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", kBoardPermissionHint);
        }
        return false;
    }
    // Only a successful open reaches this line. A board the caller already held is destroyed here,
    // after the new one has been opened.
    board = std::move(found);
    return true;
}

void UsbContext::printDeviceList() {
    const DeviceListOwner devices = deviceListOf(context.get());
    if (devices) printDeviceLines(devices.get());
    std::fflush(stdout);
}
