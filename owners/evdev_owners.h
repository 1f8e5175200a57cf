#pragma once

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <memory>

// Owners of libevdev objects.

struct EvdevFree {
    void operator()(libevdev* device) const { libevdev_free(device); }
};
using EvdevOwner = std::unique_ptr<libevdev, EvdevFree>;

// Destroys the uinput device (UI_DEV_DESTROY); closes its node only when
// libevdev opened it (LIBEVDEV_UINPUT_OPEN_MANAGED).
struct UinputDestroy {
    void operator()(libevdev_uinput* device) const { libevdev_uinput_destroy(device); }
};
using UinputOwner = std::unique_ptr<libevdev_uinput, UinputDestroy>;
