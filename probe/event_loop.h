#pragma once

#include <libusb.h>

// Body of the event thread: services libusb's events on the given context,
// and so runs every transfer callback, until `keepHandlingEvents` is cleared
// and no transfer is pending any more.
void eventLoop(libusb_context* context);

// Called on the main thread to end the reading: stops re-submission, cancels
// the transfer if it is pending and wakes the event thread so that it sees
// the cleared flag. Returns at once; join the event thread afterwards.
void stopReading(libusb_context* context, libusb_transfer* transfer);
