// boardprobe: lists the USB devices, opens the board and prints its raw
// answers to a self-re-submitting asynchronous control transfer until
// SIGINT or SIGTERM. A second one ends it at once, also while its output
// blocks. A failed write to standard output ends it with status 1.
//
// Threads: the main thread runs this flow and, once reading, waits for a
// stop signal; the event thread (eventLoop) services libusb and runs
// onTransferComplete, which prints every answer. All objects belong to main
// and are released after the event thread has ended.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include <libusb.h>

#include "board_identity.h"
#include "board_search.h"
#include "console_pause.h"
#include "device_listing.h"
#include "event_loop.h"
#include "interface_preparation.h"
#include "output_check.h"
#include "reading_state.h"
#include "signals/stop_signals.h"
#include "transfer_callback.h"
#include "usb_owners.h"

namespace {

// The board answers into the first 8 bytes of the 64-byte data area that
// follows the setup packet.
constexpr std::uint16_t kAnswerLength = 8;
constexpr std::size_t kDataAreaSize = 64;
constexpr std::size_t kTransferBufferSize = LIBUSB_CONTROL_SETUP_SIZE + kDataAreaSize;

// Ends the probe after a failed write to standard output.
int outputFailure() {
    reportOutputFailure();
    return 1;
}

}  // namespace

int main() {
    if (!outputOpen()) {
        return outputFailure();
    }
    // People pipe the probe into other tools: every line leaves at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // SIGINT and SIGTERM end the reading cleanly: blocked before libusb
    // starts a thread, taken by waitForStop. Giving the mask back after the
    // first, a second one ends a probe whose output blocks; before a pause,
    // the probe has nothing left to stop cleanly.
    signals::StopSignals stopSignals{SIGINT, SIGTERM};

    ContextOwner context = makeContext();
    if (!context) {
        return 1;
    }

    DeviceListOwner list = deviceListOf(context.get());
    if (!list) {
        std::printf("CANNOT GET USB DEVICE LIST\n");
        return 1;
    }

    std::printf("## USB DEVICES ##\n");
    if (printDeviceLines(list.get())) {
        std::printf("\n");
    }
    if (outputFailed()) {
        return outputFailure();
    }

    libusb_device* board = nullptr;
    if (!findBoardDevice(list.get(), &board)) {
        return 1;
    }

    libusb_device_handle* rawHandle = nullptr;
    const int openResult = libusb_open(board, &rawHandle);
    // The handle holds its own reference to the device; `board` is only
    // printed from here on.
    list.reset();
    if (openResult != 0) {
        std::printf("CANNOT CONNECT KESTOVA BOARD");
        std::fflush(stdout);
        return 1;
    }
    HandleOwner handle(rawHandle);

    std::printf("### KESTOVA BOARD CONNECTED : %p %p ###\n", static_cast<void*>(board),
                static_cast<void*>(handle.get()));
    std::printf("\n### DETACH ###\n");
    const bool prepared = prepareInterface(handle.get());
    if (outputFailed()) {
        return outputFailure();
    }
    if (!prepared) {
        stopSignals.restoreDefault();
        pauseForUser();
        return 1;
    }

    // Zeroed, so that a short first answer shows zeros beyond its end.
    std::unique_ptr<unsigned char[]> buffer(
        new (std::nothrow) unsigned char[kTransferBufferSize]());
    TransferOwner transfer(libusb_alloc_transfer(0));
    if (buffer == nullptr || transfer == nullptr) {
        std::printf("CANNOT ALLOCATE TRANSFER\n");
        return 1;
    }

    std::thread eventThread;
    try {
        eventThread = std::thread(eventLoop, context.get());
    } catch (const std::system_error&) {
        std::printf("CANNOT START EVENT THREAD\n");
        return 1;
    }
    // From here on every path reaches the join below.

    libusb_fill_control_setup(buffer.get(), kBoardRequestType, kBoardRequest, 0, 0, kAnswerLength);
    libusb_fill_control_transfer(transfer.get(), handle.get(), buffer.get(), onTransferComplete,
                                 nullptr, kBoardRequestTimeoutMs);

    std::printf("\n### SUBMIT ###\n");
    transferPending.store(true);
    const int submitResult = libusb_submit_transfer(transfer.get());
    if (submitResult != 0) {
        transferPending.store(false);
        std::printf("ERROR WHILE SUBMITION: %d.\n", submitResult);
    }

    // A signal, or a wake from the callback after a failed write.
    if (!outputFailed() && stopSignals.waitForStop() != 0) {
        // From here on a second signal ends the probe at once, even while
        // the event thread or this one blocks on a full output.
        stopSignals.restoreDefault();
    }
    stopReading(context.get(), transfer.get());
    eventThread.join();

    // Nothing is pending any more: the event thread ends only then.
    if (outputFailed()) {
        return outputFailure();
    }
    std::printf("\n### FREE ###\n");
    transfer.reset();
    buffer.reset();
    handle.reset();
    context.reset();
    if (outputFailed()) {
        return outputFailure();
    }
    stopSignals.restoreDefault();
    pauseForUser();
    return 0;
}
