#pragma once

#include <libusb.h>

enum class InterfacePreparation { NoDetachNeeded, Detached, DetachFailed };

// Makes sure no kernel driver keeps the board's interface 0 from this
// program: claims it; only when the claim is refused asks whether a kernel
// driver is active, and any non-zero answer (1, or an error of the query)
// leads to a detach. After a detach the interface is not claimed again; when
// the claim was refused and no driver is active it stays unclaimed.
// Prints nothing: the game and the probe say these outcomes in words of
// their own.
InterfacePreparation prepareBoardInterface(libusb_device_handle* handle);
