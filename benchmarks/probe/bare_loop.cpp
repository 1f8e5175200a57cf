// The reference for the probe benchmark: the board's 8-byte vendor request
// re-submitted from its own callback, with events handled on the main
// thread and nothing printed per answer. Runs until SIGINT or SIGTERM and
// then prints how many answers it received.

#include <csignal>
#include <cstdio>

#include <libusb.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;
bool pending = false;  // main thread only: callbacks run inside libusb_handle_events
unsigned long answers = 0;

void onStopSignal(int) { stopRequested = 1; }

void LIBUSB_CALL onComplete(libusb_transfer* transfer) {
    if (transfer->status != LIBUSB_TRANSFER_COMPLETED || stopRequested != 0) {
        pending = false;
        return;
    }
    ++answers;
    pending = libusb_submit_transfer(transfer) == 0;
}

}  // namespace

int main() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    libusb_context* context = nullptr;
    if (libusb_init(&context) < 0) {
        return 1;
    }
    libusb_device_handle* handle = libusb_open_device_with_vid_pid(context, 0x16c0, 0x05dc);
    if (handle == nullptr) {
        std::fprintf(stderr, "no board\n");
        libusb_exit(context);
        return 1;
    }
    libusb_claim_interface(handle, 0);

    unsigned char buffer[LIBUSB_CONTROL_SETUP_SIZE + 64] = {};
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    libusb_fill_control_setup(buffer, 0xC0, 123, 0, 0, 8);
    libusb_fill_control_transfer(transfer, handle, buffer, onComplete, nullptr, 500);
    pending = libusb_submit_transfer(transfer) == 0;
    while (pending) {
        libusb_handle_events(context);  // a stop signal interrupts it; the loop looks again
    }

    libusb_free_transfer(transfer);
    libusb_close(handle);
    libusb_exit(context);
    std::printf("answers %lu\n", answers);
    return 0;
}
