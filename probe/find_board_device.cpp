#include "find_board_device.h"

#include <cstdio>

#include "board_finder.h"

bool findBoardDevice(libusb_device* const* list, libusb_device** board) {
    switch (findFirstBoard(list, board)) {
        case BoardSearch::Found: return true;
        case BoardSearch::UnreadableDescriptor:
            std::fputs("failed to get device descriptor", stderr);
            return false;
        case BoardSearch::NotFound: break;
    }
    return false;
}
