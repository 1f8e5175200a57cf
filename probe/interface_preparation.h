#pragma once

#include <libusb.h>

// The board link's prepareBoardInterface (board_interface.h) with the
// probe's words: prints one of "No need to detach kernel driver.", "Detach
// kernel driver." or "Unable to detach kernel driver.". Returns false only
// when a needed detach failed.
bool prepareInterface(libusb_device_handle* handle);
