#pragma once

#include "allegro_owners.h"

// Loads the PNG picture at `path` into a bitmap for the current display.
// Empty when the file is missing, unreadable, no regular file of at most
// 16 MiB (a FIFO or a device is not waited for) or not a whole, valid PNG; a
// failed load leaves nothing behind. Needs the image add-on; main thread.
BitmapOwner loadPngImage(const char* path);
