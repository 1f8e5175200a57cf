#pragma once

#include <libusb.h>

enum class BoardSearch { Found, NotFound, UnreadableDescriptor };

// Looks for the board in a null-terminated device list, in list order; the
// first device with the board's IDs wins and goes to *board (otherwise *board
// is left alone). Stops at the first device whose descriptor cannot be read,
// even when the board comes later. Takes no references and opens nothing.
// Prints nothing: the game reports an unreadable descriptor on standard
// output with a line end, the probe on standard error without one, as the
// device listing that it follows does.
BoardSearch findFirstBoard(libusb_device* const* list, libusb_device** board);
