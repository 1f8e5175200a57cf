// A small libusb program for the boardsim tests: lists the devices, polls
// the board, or waits for it to change. Prints one line per finding.
//   usb_client list
//   usb_client poll COUNT              one request (wLength 26) per line: "26 TEXT" or "error N"
//   usb_client wait-for TEXT MS        polls every 10 ms until the board answers TEXT
//   usb_client until-gone MS           polls every 10 ms until LIBUSB_ERROR_NO_DEVICE
//                                      (both print "polling" once the board is open)
//   usb_client wait-arrival MS         waits for the board's hot-plug arrival
// Exit status 0 when it found what it was after, 1 otherwise.
#include <libusb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "libusb_session.h"

namespace {

using Clock = std::chrono::steady_clock;

int list(libusb_context* context) {
    for (const ListedDevice& d : listDevices(context))
        std::printf("%04x:%04x bus %d dev %d path %s\n", d.vendorId, d.productId, d.bus, d.address,
                    d.path.empty() ? "none" : d.path.c_str());
    return 0;
}

libusb_device_handle* openBoard(libusb_context* context) {
    int result = 0;
    libusb_device_handle* handle = openFirst(context, 0x16c0, 0x05dc, &result);
    if (!handle) std::printf("open error %d\n", result);
    else libusb_claim_interface(handle, 0);
    return handle;
}

// One request; fills `text` and answers libusb's result.
int request(libusb_device_handle* handle, std::string& text) {
    unsigned char buffer[64] = {};
    const int result = libusb_control_transfer(handle, 0xc0, 123, 0, 0, buffer, 26, 500);
    text = result > 0
               ? std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(result))
               : "";
    return result;
}

int poll(libusb_context* context, int count) {
    libusb_device_handle* handle = openBoard(context);
    if (!handle) return 1;
    for (int i = 0; i < count; ++i) {
        std::string text;
        const int result = request(handle, text);
        if (result >= 0) std::printf("%d %s\n", result, text.c_str());
        else std::printf("error %d\n", result);
    }
    libusb_close(handle);
    return 0;
}

template <typename Done>
int pollUntil(libusb_context* context, int timeoutMs, Done done) {
    libusb_device_handle* handle = openBoard(context);
    if (!handle) return 1;
    std::printf("polling\n");
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 1;
    while (Clock::now() < deadline) {
        std::string text;
        const int result = request(handle, text);
        if (done(result, text)) {
            status = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    libusb_close(handle);
    return status;
}

int waitArrival(libusb_context* context, int timeoutMs) {
    int arrivedAt = 0;
    libusb_hotplug_callback_handle callback;
    const int registered = libusb_hotplug_register_callback(
        context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, LIBUSB_HOTPLUG_NO_FLAGS, 0x16c0, 0x05dc,
        LIBUSB_HOTPLUG_MATCH_ANY,
        [](libusb_context*, libusb_device* device, libusb_hotplug_event, void* data) {
            *static_cast<int*>(data) = libusb_get_device_address(device);
            return 1;
        },
        &arrivedAt, &callback);
    if (registered != 0) return 1;
    std::printf("waiting\n");
    std::fflush(stdout);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (arrivedAt == 0 && Clock::now() < deadline) {
        timeval step{0, 50000};
        libusb_handle_events_timeout_completed(context, &step, nullptr);
    }
    if (arrivedAt == 0) return 1;
    std::printf("arrived dev %d\n", arrivedAt);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    const int number = argc > 2 ? std::atoi(argv[argc - 1]) : 0;
    LibusbSession usb;
    if (usb.initResult() != 0) return 1;
    if (mode == "list") return list(usb.get());
    if (mode == "poll" && argc == 3) return poll(usb.get(), number);
    if (mode == "wait-for" && argc == 4) {
        const std::string wanted = argv[2];
        return pollUntil(usb.get(), number,
                         [&](int, const std::string& text) { return text == wanted; });
    }
    if (mode == "until-gone" && argc == 3) {
        const int status = pollUntil(usb.get(), number, [](int result, const std::string&) {
            return result == LIBUSB_ERROR_NO_DEVICE;
        });
        if (status == 0) std::printf("gone\n");
        return status;
    }
    if (mode == "wait-arrival" && argc == 3) return waitArrival(usb.get(), number);
    std::fprintf(stderr, "usb_client: bad use\n");
    return 2;
}
