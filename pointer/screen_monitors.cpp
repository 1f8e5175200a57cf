#include "screen_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayOwner = std::unique_ptr<Display, DisplayCloser>;

std::vector<ScreenMonitor> outputsOf(Display* display, XRRScreenResources* resources) {
    std::vector<ScreenMonitor> outputs;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (output == nullptr) continue;
        if (output->connection == RR_Connected && output->crtc != 0) {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, output->crtc)) {
                if (crtc->width > 0 && crtc->height > 0)
                    outputs.push_back(ScreenMonitor{output->name, crtc->x, crtc->y,
                                                    static_cast<int>(crtc->width),
                                                    static_cast<int>(crtc->height)});
                XRRFreeCrtcInfo(crtc);
            }
        }
        XRRFreeOutputInfo(output);
    }
    return outputs;
}

// RandR 1.5's active monitors; the caller has checked the version, as an
// older server refuses the request.
std::vector<ScreenMonitor> monitorsOf(Display* display) {
    std::vector<ScreenMonitor> monitors;
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; listed != nullptr && i < count; ++i) {
        const XRRMonitorInfo& monitor = listed[i];
        char* name = XGetAtomName(display, monitor.name);
        if (name != nullptr && monitor.width > 0 && monitor.height > 0)
            monitors.push_back(
                ScreenMonitor{name, monitor.x, monitor.y, monitor.width, monitor.height});
        if (name != nullptr) XFree(name);
    }
    if (listed != nullptr) XRRFreeMonitors(listed);
    return monitors;
}

}  // namespace

std::optional<ScreenMonitors> screenMonitors(std::string& why) {
    const char* name = XDisplayName(nullptr);
    if (name == nullptr || *name == '\0') {
        why = "DISPLAY is not set";
        return std::nullopt;
    }
    const DisplayOwner display(XOpenDisplay(nullptr));
    if (!display) {
        why = std::string("cannot open the X display ") + name;
        return std::nullopt;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    XRRScreenResources* resources = nullptr;
    if (XRRQueryExtension(display.get(), &event, &error) &&
        XRRQueryVersion(display.get(), &major, &minor))
        resources = XRRGetScreenResourcesCurrent(display.get(), DefaultRootWindow(display.get()));
    if (resources == nullptr) {
        why = std::string("the X display ") + name + " has no RandR";
        return std::nullopt;
    }
    ScreenMonitors screen;
    screen.outputs = outputsOf(display.get(), resources);
    XRRFreeScreenResources(resources);
    const bool hasMonitors = major > 1 || (major == 1 && minor >= 5);
    screen.monitors = hasMonitors ? monitorsOf(display.get()) : screen.outputs;
    return screen;
}

std::optional<ScreenMonitor> monitorNamed(const ScreenMonitors& screen, const std::string& name) {
    for (const std::vector<ScreenMonitor>* list : {&screen.monitors, &screen.outputs})
        for (const ScreenMonitor& monitor : *list)
            if (monitor.name == name) return monitor;
    return std::nullopt;
}
