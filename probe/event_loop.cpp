#include "event_loop.h"

#include "reading_state.h"

void eventLoop(libusb_context* context) {
    // The flags are only looked at between two calls; stopReading makes the
    // current call return (cancellation callback or interruption).
    while (keepHandlingEvents.load() || transferPending.load()) {
        libusb_handle_events(context);
    }
}

void stopReading(libusb_context* context, libusb_transfer* transfer) {
    stopRequested.store(true);
    // Fails harmlessly when nothing is pending. If the callback is running
    // right now and re-submits, it sees stopRequested and cancels itself.
    libusb_cancel_transfer(transfer);
    keepHandlingEvents.store(false);
    // With no transfer pending, libusb_handle_events could otherwise sleep
    // for up to a minute before the flag is seen.
    libusb_interrupt_event_handler(context);
}
