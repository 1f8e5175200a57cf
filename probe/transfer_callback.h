#pragma once

#include <libusb.h>

// Completion callback of the board's transfer; runs on the event thread.
// A completed transfer prints the first eight data bytes as one line and is
// submitted again at once; statuses 1 to 6 print "ERROR" and end the reading.
void LIBUSB_CALL onTransferComplete(libusb_transfer* transfer);
