/*
 * Finds, watches and moves top-level windows by asking the X server afresh on each look. The list
 * and both waits go through describe(), which turns a window id into a WindowInfo, or into nothing
 * when the window cannot be read. The waits poll against a steady-clock deadline and end early
 * when the connection is down. Errors are collected through the connection's syncAndTakeError(),
 * so calls must not be interleaved with unrelated requests whose errors matter.
 */
#include "support/x_windows.h"

#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screen {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Answers an empty string when WM_NAME is unset or not made of 8-bit units. The length comes from
// nitems, so the text needs no closing NUL; Xlib allocated the value, so it is freed whatever its
// format.
std::string nameOf(Display* display, Window window) {
    XTextProperty property{};
    std::string name;
    if (XGetWMName(display, window, &property) != 0 && property.value != nullptr) {
        if (property.format == 8) {
            name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        }
        XFree(property.value);
    }
    return name;
}

std::optional<WindowInfo> describe(XConnection& connection, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection.display(), window, &attributes) == 0 ||
        connection.syncAndTakeError() != Success) {
        return std::nullopt;
    }
    // Input-only windows have no pixels and are treated as if they did not exist.
    if (attributes.c_class != InputOutput) {
        return std::nullopt;
    }
    WindowInfo info;
    info.id = window;
    info.geometry = Box{attributes.x, attributes.y, attributes.width, attributes.height};
    info.viewable = attributes.map_state == IsViewable;
    info.name = nameOf(connection.display(), window);
    // The name took a further request, and the window may have been destroyed since its attributes
    // were read.
    if (connection.syncAndTakeError() != Success) {
        return std::nullopt;
    }
    return info;
}

}  // namespace

std::vector<WindowInfo> listTopLevelWindows(XConnection& connection) {
    std::vector<WindowInfo> windows;
    if (!connection.isOpen()) {
        return windows;
    }
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(connection.display(), connection.root(), &rootReturn, &parent, &children,
                   &count) == 0) {
        return windows;
    }
    for (unsigned int i = 0; i < count; ++i) {
        if (std::optional<WindowInfo> info = describe(connection, children[i])) {
            windows.push_back(std::move(*info));
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return windows;
}

std::optional<WindowInfo> waitForViewableWindow(XConnection& connection,
                                                std::chrono::milliseconds timeout,
                                                std::string_view nameContains) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::vector<WindowInfo> windows = listTopLevelWindows(connection);
        // The list runs from bottom to top, so walking it backwards meets the topmost match first.
        // An empty nameContains is found at position 0 of any name.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (it->viewable && it->name.find(nameContains) != std::string::npos) {
                return *it;
            }
        }
        // The deadline is tested after a look, so even a zero time-out checks the windows once.
        if (!connection.isOpen() || std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool waitUntilWindowGone(XConnection& connection, WindowId window,
                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (!connection.isOpen()) {
            return false;
        }
        const std::optional<WindowInfo> info = describe(connection, window);
        if (!info) {
            return connection.isOpen();  // vanished, unless the question itself failed
        }
        if (!info->viewable) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool moveAndResizeWindow(XConnection& connection, WindowId window, const Box& to) {
    if (!connection.isOpen()) return false;
    // Xlib only queues this request; the sync that follows sends it and brings back the server's
    // refusal, if there is one.
    XMoveResizeWindow(connection.display(), window, to.left, to.top,
                      static_cast<unsigned>(to.width), static_cast<unsigned>(to.height));
    return connection.syncAndTakeError() == kNoXError;
}

}  // namespace screen
