/*
 * Matches each descriptor through isKestovaBoard and hands back the list's own pointer, so the
 * caller must reference or open the device before freeing the list's references.
 */
#include "board_finder.h"

#include "board_identity.h"

BoardSearch findFirstBoard(libusb_device* const* list, libusb_device** board) {
    for (; *list != nullptr; ++list) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(*list, &descriptor) < 0)
            return BoardSearch::UnreadableDescriptor;
        if (isKestovaBoard(descriptor)) {
            *board = *list;
            return BoardSearch::Found;
        }
    }
    return BoardSearch::NotFound;
}
