// The reference for check_benchmark: the board library's background reader
// alone, nothing consuming its records, until SIGINT or SIGTERM.
#include <signal.h>

#include <memory>

#include "usb_context.h"

int main() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, nullptr);  // before the reader's thread exists

    UsbContext usb;
    std::unique_ptr<KestovaUsbDevice> board;
    if (!usb.findBoard(board) || !board->startReader()) return 1;
    int signal = 0;
    sigwait(&stops, &signal);
    board->stopReader();
    return 0;
}
