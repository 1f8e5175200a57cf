/*
 * Frees an XImage together with its pixel data when its unique_ptr goes.
 */
#pragma once

#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Owners of Xlib objects.

struct XImageDestroy {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using XImageOwner = std::unique_ptr<XImage, XImageDestroy>;
