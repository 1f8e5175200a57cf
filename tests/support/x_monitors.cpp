/*
 * Defines an extra RandR monitor over a given area of the screen, optionally tied to an existing
 * output. It checks the extension first, looks up an output if one is wanted, then fills in a
 * monitor record, sends it and waits for the server's verdict.
 */
#include "support/x_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace screen {

bool addMonitor(XConnection& connection, const std::string& name, const Box& area,
                bool holdsOutput) {
    if (!connection.isOpen()) return false;
    Display* display = connection.display();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Monitor objects arrived with RandR 1.5, so 1.4 is refused while any 2.x would pass.
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 5))
        return false;
    const Window root = DefaultRootWindow(display);
    RROutput output = 0;
    if (holdsOutput) {
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
        if (resources == nullptr) return false;
        // The first output listed is taken. Its id is copied out, so it outlives the resources
        // freed next.
        if (resources->noutput > 0) output = resources->outputs[0];
        XRRFreeScreenResources(resources);
        if (output == 0) return false;
    }
    // The output count given here sizes the outputs array, which must have room for the entry
    // written below.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display, holdsOutput ? 1 : 0);
    if (monitor == nullptr) return false;
    monitor->name = XInternAtom(display, name.c_str(), False);
    monitor->x = area.left;
    monitor->y = area.top;
    monitor->width = area.width;
    monitor->height = area.height;
    // A screen of 96 dots an inch.
    monitor->mwidth = area.width * 254 / 960;
    // 254 / 960 is 25.4 mm over 96 dots in whole numbers: 768 rows give 203 mm, the fraction
    // dropped.
    monitor->mheight = area.height * 254 / 960;
    if (holdsOutput) monitor->outputs[0] = output;
    // The request has no reply, so a refusal by the server becomes known only through the sync at
    // the end.
    XRRSetMonitor(display, root, monitor);
    XRRFreeMonitors(monitor);
    return connection.syncAndTakeError() == Success;
}

}  // namespace screen
