#include "transfer_callback.h"

#include <cstdio>

#include "reading_state.h"

namespace {

void printAnswer(const unsigned char* data) {
    // Always eight numbers, whatever length arrived: the rest of the area
    // shows what it held before (zeros until the first full answer).
    std::printf("%d %d %d %d %d %d %d %d \n", data[0], data[1], data[2], data[3], data[4],
                data[5], data[6], data[7]);
}

void resubmit(libusb_transfer* transfer) {
    const int result = libusb_submit_transfer(transfer);
    if (result != 0) {
        std::printf("ERROR WHILE SUBMITION: %d.\n", result);
        transferPending.store(false);
        return;
    }
    // A stop that came while this callback ran may have missed the transfer;
    // cancel it here so the reading ends without waiting for the time-out.
    if (stopRequested.load()) {
        libusb_cancel_transfer(transfer);
    }
}

bool isFailureStatus(libusb_transfer_status status) {
    return status >= LIBUSB_TRANSFER_ERROR && status <= LIBUSB_TRANSFER_OVERFLOW;
}

}  // namespace

void LIBUSB_CALL onTransferComplete(libusb_transfer* transfer) {
    const libusb_transfer_status status = transfer->status;
    if (status == LIBUSB_TRANSFER_COMPLETED) {
        printAnswer(libusb_control_transfer_get_data(transfer));
        if (stopRequested.load()) {
            transferPending.store(false);
        } else {
            resubmit(transfer);
        }
        return;
    }
    // The cancellation that the user's own stop caused is not a failure.
    const bool stopCancellation = status == LIBUSB_TRANSFER_CANCELLED && stopRequested.load();
    if (isFailureStatus(status) && !stopCancellation) {
        std::printf("ERROR\n");
    }
    transferPending.store(false);
}
