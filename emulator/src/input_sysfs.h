#pragma once

#include <set>
#include <string>

#include "boardemu/uinput_node.h"

namespace boardemu {

// A bitmap as the kernel prints it in sysfs (input_print_bitmap): hexadecimal
// words of an unsigned long, most significant first, separated by spaces,
// leading zero words left out; "0" for no bit.
std::string capabilityBitmap(const std::set<unsigned>& bits);

// Writes the sysfs entries of a created device under `rootDir`:
// /sys/devices/virtual/input/<sysname> with uevent, name, phys, uniq,
// properties, id/ and capabilities/, and its child event device whose
// number `devnode` ends in. Plain file operations, safe on any thread.
bool addInputDevice(const std::string& rootDir, const UinputDevice& device);
// Removes them again.
void removeInputDevice(const std::string& rootDir, const UinputDevice& device);

}  // namespace boardemu
