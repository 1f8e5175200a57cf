#include "board_search.h"

#include <cstdio>

#include "board_identity.h"

bool findBoardDevice(libusb_device* const* list, libusb_device** board) {
    for (; *list != nullptr; ++list) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(*list, &descriptor) < 0) {
            std::fputs("failed to get device descriptor", stderr);
            return false;
        }
        if (isKestovaBoard(descriptor)) {
            *board = *list;
            return true;
        }
    }
    return false;
}
