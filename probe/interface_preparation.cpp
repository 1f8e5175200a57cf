#include "interface_preparation.h"

#include <cstdio>

#include "board_interface.h"

bool prepareInterface(libusb_device_handle* handle) {
    switch (prepareBoardInterface(handle)) {
        case InterfacePreparation::NoDetachNeeded:
            std::printf("No need to detach kernel driver.\n");
            return true;
        case InterfacePreparation::Detached: std::printf("Detach kernel driver.\n"); return true;
        case InterfacePreparation::DetachFailed: break;
    }
    std::printf("Unable to detach kernel driver.\n");
    return false;
}
