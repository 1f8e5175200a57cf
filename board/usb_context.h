#pragma once

#include <functional>
#include <memory>
#include <string>

#include <libusb.h>

#include "kestova_usb_device.h"
#include "usb_owners.h"

// What a user who may not open the board does next: one line, no newline.
// The README is named where it is installed too (the Debian package
// compresses it).
inline constexpr const char* kBoardPermissionHint =
    "Permission denied on the board (16c0:05dc): install the udev rule described under \"Board "
    "permissions\" in the README (installed: /usr/share/doc/gallery/README.md.gz; or man "
    "gallery), or run as root for a test.";

// Owns the program's libusb context: created on construction, ended on
// destruction. A failed initialisation prints one line (none unless
// `initFailure` is Printed) and leaves the context empty (get() is null);
// every operation then behaves as if no device were attached.
class UsbContext {
public:
    explicit UsbContext(OpenFailureReport initFailure = OpenFailureReport::Printed);
    ~UsbContext();

    UsbContext(const UsbContext&) = delete;
    UsbContext& operator=(const UsbContext&) = delete;

    // Opens the first device in libusb's list that has the board's IDs and
    // stores it in `board`. Answers false, leaving `board` untouched, when no
    // board is attached, when a descriptor ahead of it cannot be read, or
    // when the board cannot be opened (with a hint when access was denied,
    // both left out when `openFailure` is Silent).
    // The device handed out belongs to the caller and must be destroyed
    // before this context.
    bool findBoard(std::unique_ptr<KestovaUsbDevice>& board,
                   OpenFailureReport openFailure = OpenFailureReport::Printed);

    // The same for the board plugged in at `location` (bus and port path,
    // as KestovaUsbDevice::location names it); false when none is there.
    bool findBoardAt(const std::string& location, std::unique_ptr<KestovaUsbDevice>& board,
                     OpenFailureReport openFailure = OpenFailureReport::Printed);

    // Opens the first board in libusb's list whose place on the bus `wanted`
    // accepts (another player's board). Devices whose descriptor
    // cannot be read are passed over without a word. Otherwise as findBoard.
    bool findBoardWhere(const std::function<bool(const std::string& location)>& wanted,
                        std::unique_ptr<KestovaUsbDevice>& board,
                        OpenFailureReport openFailure = OpenFailureReport::Printed);

    // The libusb error with which the last findBoard failed to open the
    // board; 0 when it opened it or found none to open.
    int lastOpenError() const { return openError; }

    // Prints one listing line per attached device (see device_listing.h).
    void printDeviceList();

    libusb_context* get() const { return context.get(); }

private:
    bool openFound(libusb_device* device, std::unique_ptr<KestovaUsbDevice>& board,
                   OpenFailureReport openFailure);

    ContextOwner context;
    int openError = 0;
};
