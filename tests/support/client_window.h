#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "support/rgb_image.h"
#include "support/x_connection.h"

namespace screen {

// Test stand-in for a program's window: a plain top-level window of one
// solid colour on a connection of its own, that takes part in the
// WM_DELETE_WINDOW protocol and records what input reaches it. Owns the
// window and its connection. One thread.
class ClientWindow {
public:
    // `pixel` is the server's pixel value (0xRRGGBB on a 24-bit TrueColor screen).
    ClientWindow(const std::string& display, const std::string& name, const Box& geometry,
                 unsigned long pixel);

    // Closing the connection destroys the window with it.
    ~ClientWindow() = default;
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    bool isOpen() const { return connection_.isOpen() && window_ != 0; }
    WindowId id() const { return window_; }
    void destroy();

    // Each waits at most `timeout` for its kind of event, dropping others.
    bool waitForKeyPress(KeySymbol key, std::chrono::milliseconds timeout);
    // Answers where the button went down, in window coordinates.
    struct Press {
        unsigned int button;
        int x;
        int y;
    };
    std::optional<Press> waitForButtonPress(std::chrono::milliseconds timeout);
    bool waitForDeleteRequest(std::chrono::milliseconds timeout);

private:
    XConnection connection_;
    WindowId window_ = 0;
    unsigned long deleteWindowAtom_ = 0;
};

}  // namespace screen
