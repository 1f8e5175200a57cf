// boardprobe: lists the USB devices, opens the board and prints its raw
// answers to a self-re-submitting asynchronous control transfer until
// SIGINT or SIGTERM. A second one ends it at once, also while its output
// blocks. A failed write to standard output ends it with status 1. It reads
// no options but --help and --version; other arguments are ignored.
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
#include <optional>
#include <system_error>
#include <thread>

#include <libusb.h>

#include "board_identity.h"
#include "console_pause.h"
#include "device_listing.h"
#include "event_loop.h"
#include "find_board_device.h"
#include "interface_preparation.h"
#include "output_check.h"
#include "program_information.h"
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

// "## USB DEVICES ##", a line per device and the closing empty line (left
// out when a descriptor cannot be read). Answers an exit status when the
// output failed.
std::optional<int> listDevices(libusb_device** list) {
    std::printf("## USB DEVICES ##\n");
    if (printDeviceLines(list)) {
        std::printf("\n");
    }
    if (outputFailed()) {
        return outputFailure();
    }
    return std::nullopt;
}

// Finds the board in `list` and opens it into `handle`; `board` is then
// only printed. Releases the list either way. Answers the exit status
// when the board is missing or cannot be opened.
std::optional<int> openBoard(DeviceListOwner list, libusb_device*& board, HandleOwner& handle) {
    board = nullptr;
    if (!findBoardDevice(list.get(), &board)) {
        return 1;
    }
    libusb_device_handle* rawHandle = nullptr;
    const int openResult = libusb_open(board, &rawHandle);
    // The handle holds its own reference to the device.
    list.reset();
    if (openResult != 0) {
        std::printf("CANNOT CONNECT KESTOVA BOARD");
        std::fflush(stdout);
        return 1;
    }
    handle.reset(rawHandle);
    return std::nullopt;
}

// The connected line and the DETACH section. Answers the exit status when
// the interface cannot be prepared (after the pause) or the output failed.
std::optional<int> prepareBoard(libusb_device* board, libusb_device_handle* handle,
                                signals::StopSignals& stopSignals) {
    std::printf("### KESTOVA BOARD CONNECTED : %p %p ###\n", static_cast<void*>(board),
                static_cast<void*>(handle));
    std::printf("\n### DETACH ###\n");
    const bool prepared = prepareInterface(handle);
    if (outputFailed()) {
        return outputFailure();
    }
    if (!prepared) {
        stopSignals.restoreDefault();
        pauseForUser();
        return 1;
    }
    return std::nullopt;
}

// The one transfer of the run and its buffer, zeroed so that a short first
// answer shows zeros beyond its end. Null members when allocation failed.
struct ReadingTransfer {
    std::unique_ptr<unsigned char[]> buffer{
        new (std::nothrow) unsigned char[kTransferBufferSize]()};
    TransferOwner transfer{libusb_alloc_transfer(0)};

    bool allocated() const { return buffer != nullptr && transfer != nullptr; }
};

// The SUBMIT section: fills the transfer and hands it to libusb, whose
// event thread already runs.
void submitFirstRequest(ReadingTransfer& reading, libusb_device_handle* handle) {
    libusb_fill_control_setup(reading.buffer.get(), kBoardRequestType, kBoardRequest, 0, 0,
                              kAnswerLength);
    libusb_fill_control_transfer(reading.transfer.get(), handle, reading.buffer.get(),
                                 onTransferComplete, nullptr, kBoardRequestTimeoutMs);
    std::printf("\n### SUBMIT ###\n");
    transferPending.store(true);
    const int submitResult = libusb_submit_transfer(reading.transfer.get());
    if (submitResult != 0) {
        transferPending.store(false);
        std::printf("ERROR WHILE SUBMITION: %d.\n", submitResult);
    }
}

// Waits for a stop signal, or for the callback's wake after a failed
// write; then ends the reading and the event thread.
void readUntilStopped(libusb_context* context, libusb_transfer* transfer,
                      signals::StopSignals& stopSignals, std::thread& eventThread) {
    if (!outputFailed() && stopSignals.waitForStop() != 0) {
        // From here on a second signal ends the probe at once, even while
        // the event thread or this one blocks on a full output.
        stopSignals.restoreDefault();
    }
    stopReading(context, transfer);
    eventThread.join();
}

// Reads the opened board until a stop; answers the exit status. Every
// path that started the event thread joins it.
int readBoard(libusb_context* context, libusb_device_handle* handle,
              signals::StopSignals& stopSignals) {
    ReadingTransfer reading;
    if (!reading.allocated()) {
        std::printf("CANNOT ALLOCATE TRANSFER\n");
        return 1;
    }
    std::thread eventThread;
    try {
        eventThread = std::thread(eventLoop, context);
    } catch (const std::system_error&) {
        std::printf("CANNOT START EVENT THREAD\n");
        return 1;
    }
    submitFirstRequest(reading, handle);
    readUntilStopped(context, reading.transfer.get(), stopSignals, eventThread);
    // Nothing is pending any more: the event thread ends only then.
    if (outputFailed()) {
        return outputFailure();
    }
    std::printf("\n### FREE ###\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = answerHelpOrVersion(argc, argv)) {
        return *status;
    }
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
    if (const std::optional<int> status = listDevices(list.get())) {
        return *status;
    }
    libusb_device* board = nullptr;
    HandleOwner handle;
    if (const std::optional<int> status = openBoard(std::move(list), board, handle)) {
        return *status;
    }
    if (const std::optional<int> status = prepareBoard(board, handle.get(), stopSignals)) {
        return *status;
    }
    if (const int status = readBoard(context.get(), handle.get(), stopSignals); status != 0) {
        return status;
    }
    // The transfer is gone already (readBoard); then the handle, the context.
    handle.reset();
    context.reset();
    if (outputFailed()) {
        return outputFailure();
    }
    stopSignals.restoreDefault();
    pauseForUser();
    return 0;
}
