#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "usb_context.h"

int main() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    UsbContext usb;
    std::unique_ptr<KestovaUsbDevice> board;
    if (!usb.findBoard(board)) {
        std::fputs("Cannot find Kestova Board.\n", stdout);
        return 1;
    }
    return 0;
}
