// The reference for pointer_benchmark: the least a pointer program can do.
// One thread asks the board for its record with synchronous libusb
// transfers back to back, and moves the X pointer through XTest to where
// the saved fit of board 1-1 puts it, until SIGINT or SIGTERM. No reader
// thread, no queue, no pause, no calibration.
#include <libusb.h>
#include <signal.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "aim_fit.h"
#include "board_identity.h"
#include "board_record.h"
#include "saved_aims.h"

// Last: its macros (None, ...) clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

volatile std::sig_atomic_t stopped = 0;

void stop(int) { stopped = 1; }

}  // namespace

int main() {
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state == nullptr) return 1;
    SavedAims saved(std::string(state) + "/boardpointer/aim.ini", kFractionsScreen);
    std::string problem;
    const std::optional<AimFit> fractions = saved.load("1-1", problem);
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    const std::optional<AimCentre> centre = saved.loadCentre("1-1");
    Display* display = XOpenDisplay(nullptr);
    if (!fractions || !centre || display == nullptr) return 1;
    const ScreenExtent screen{static_cast<double>(DisplayWidth(display, DefaultScreen(display))),
                              static_cast<double>(DisplayHeight(display, DefaultScreen(display)))};
    const FittedAimModel model(fitInUnits(*fractions, screen), centre->yaw, centre->pitch);

    libusb_context* usb = nullptr;
    if (libusb_init(&usb) != 0) return 1;
    libusb_device_handle* board =
        libusb_open_device_with_vid_pid(usb, kBoardVendorId, kBoardProductId);
    if (board == nullptr) return 1;
    std::array<std::uint8_t, 64> record{};
    int lastX = -1;
    int lastY = -1;
    while (stopped == 0) {
        const int got = libusb_control_transfer(board, kBoardRequestType, kBoardRequest, 0, 0,
                                                record.data(), 26, kBoardRequestTimeoutMs);
        if (got == LIBUSB_ERROR_NO_DEVICE) break;
        BoardReading reading;
        if (got != 26 || !parseBoardRecord(std::span(record.data(), 26), reading)) continue;
        const int x = model.screenX(reading.yaw);
        const int y = model.screenY(reading.pitch);
        if (x == lastX && y == lastY) continue;
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XFlush(display);
        lastX = x;
        lastY = y;
    }
    libusb_close(board);
    libusb_exit(usb);
    XCloseDisplay(display);
    return 0;
}
