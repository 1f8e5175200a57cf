#include "x_connection_guard.h"

#include <unistd.h>

#include <X11/Xlib.h>

namespace {

int onXConnectionLost(Display*) {
    // write(2) rather than stdio: another thread may hold the stdout lock.
    static constexpr char kMessage[] = "Lost the connection to the X server.\n";
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, kMessage, sizeof kMessage - 1);
    _exit(1);
}

}  // namespace

void installXConnectionGuard() { XSetIOErrorHandler(onXConnectionLost); }
