#pragma once

#include <libusb.h>

// Makes sure no kernel driver keeps interface 0 from the probe, printing one
// of "No need to detach kernel driver.", "Detach kernel driver." or "Unable
// to detach kernel driver.". The driver is asked about only when the claim
// fails; after a detach the interface is not claimed again. Returns false
// only when a needed detach failed.
bool prepareInterface(libusb_device_handle* handle);
