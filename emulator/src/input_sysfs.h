#pragma once

#include <set>
#include <string>

#include "boardemu/uinput_node.h"

namespace boardemu {

// A bitmap as the kernel prints it in sysfs (input_print_bitmap): hexadecimal
// words of an unsigned long, most significant first, separated by spaces,
// leading zero words left out; "0" for no bit.
std::string capabilityBitmap(const std::set<unsigned>& bits);

// The modalias the kernel gives an input device
// ("input:b0006v16C0p05DCe0001-e0,1,3,k110,111,ra0,1,mlsfw").
std::string inputModalias(const UinputDevice& device);

// Writes what the kernel gives a created device under `rootDir`, where udev
// and libinput look: /sys/devices/virtual/input/<sysname> with uevent, name,
// phys, uniq, properties, id/, capabilities/ and `subsystem`, its child event
// device with dev, uevent, `subsystem` and `device`, the /sys/class/input and
// /sys/dev/char entries of both, and the node /dev/input/eventM as a link to
// `ptyPath`, with the major and minor that umockdev's preload (/dev/.node)
// and the fstat preload (/dev/.ptymap) answer for it. Plain file
// operations, safe on any thread.
bool addInputDevice(const std::string& rootDir, const UinputDevice& device,
                    const std::string& ptyPath);
// Removes them again.
void removeInputDevice(const std::string& rootDir, const UinputDevice& device,
                       const std::string& ptyPath);

}  // namespace boardemu
