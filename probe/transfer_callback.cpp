#include "transfer_callback.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "output_check.h"
#include "reading_state.h"
#include "signals/stop_signals.h"

namespace {

constexpr std::size_t kPrintedBytes = 8;
using Answer = std::array<unsigned char, kPrintedBytes>;

void printAnswer(const Answer& answer) {
    std::printf("%d %d %d %d %d %d %d %d \n", answer[0], answer[1], answer[2], answer[3], answer[4],
                answer[5], answer[6], answer[7]);
}

// After a failed write the reading ends: the transfer is cancelled if it
// went out again, and the main thread is woken to end the probe.
void endReadingIfOutputFailed(libusb_transfer* transfer) {
    if (!outputFailed()) {
        return;
    }
    stopRequested.store(true);
    if (transferPending.load()) {
        libusb_cancel_transfer(transfer);
    }
    signals::StopSignals::wake();
}

bool isFailureStatus(libusb_transfer_status status) {
    return status >= LIBUSB_TRANSFER_ERROR && status <= LIBUSB_TRANSFER_OVERFLOW;
}

void onAnswer(libusb_transfer* transfer) {
    // Always eight bytes, whatever length arrived: the rest of the area
    // shows what it held before (zeros until the first full answer). They
    // are copied first so that the transfer can go out again before the
    // line is written, while the board prepares its next answer.
    Answer answer;
    std::memcpy(answer.data(), libusb_control_transfer_get_data(transfer), answer.size());

    if (stopRequested.load()) {
        transferPending.store(false);
        printAnswer(answer);
        endReadingIfOutputFailed(transfer);
        return;
    }
    const int result = libusb_submit_transfer(transfer);
    if (result != 0) {
        transferPending.store(false);
    } else if (stopRequested.load()) {
        // The stop came while this callback ran and may have missed the
        // transfer: cancel it here rather than wait for its time-out.
        libusb_cancel_transfer(transfer);
    }
    printAnswer(answer);
    if (result != 0) {
        std::printf("ERROR WHILE SUBMITION: %d.\n", result);
    }
    endReadingIfOutputFailed(transfer);
}

}  // namespace

void LIBUSB_CALL onTransferComplete(libusb_transfer* transfer) {
    const libusb_transfer_status status = transfer->status;
    if (status == LIBUSB_TRANSFER_COMPLETED) {
        onAnswer(transfer);
        return;
    }
    // The cancellation that the user's own stop caused is not a failure.
    const bool stopCancellation = status == LIBUSB_TRANSFER_CANCELLED && stopRequested.load();
    if (isFailureStatus(status) && !stopCancellation) {
        std::printf("ERROR\n");
    }
    transferPending.store(false);
    endReadingIfOutputFailed(transfer);
}
