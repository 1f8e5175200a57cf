#pragma once

#include <libusb.h>

// Looks for the board in a null-terminated device list, in list order; the
// first match wins. Stores it in *board and returns true; otherwise returns
// false and leaves *board alone. Stops at the first device whose descriptor
// cannot be read, writing "failed to get device descriptor" (no line end) to
// standard error. Takes no references and opens nothing.
bool findBoardDevice(libusb_device* const* list, libusb_device** board);
