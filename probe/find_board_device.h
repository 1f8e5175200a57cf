#pragma once

#include <libusb.h>

// The board link's findFirstBoard (board_finder.h) with the probe's message:
// stores the first board of a null-terminated device list in *board and
// returns true; otherwise returns false and leaves *board alone. An
// unreadable descriptor ends the search with "failed to get device
// descriptor" (no line end) on standard error. Takes no references and
// opens nothing.
bool findBoardDevice(libusb_device* const* list, libusb_device** board);
