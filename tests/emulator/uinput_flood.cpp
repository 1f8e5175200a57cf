// A uinput client that sends far more than a pointer does: makes a device
// on /dev/uinput and writes WRITES writes of 1,024 events each, then prints
// its parent's resident memory (kB) after the first half and at the end:
// "rss HALF END". Status 1, with a line, when the device cannot be made.
#include <linux/input.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "evdev_owners.h"

namespace {

long residentKilobytesOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const long writes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    EvdevOwner description(libevdev_new());
    libevdev_set_name(description.get(), "uinput flood");
    libevdev_enable_event_code(description.get(), EV_KEY, BTN_LEFT, nullptr);
    libevdev_uinput* made = nullptr;
    if (libevdev_uinput_create_from_device(description.get(), LIBEVDEV_UINPUT_OPEN_MANAGED,
                                           &made) != 0) {
        std::fputs("uinput_flood: cannot make the device\n", stderr);
        return 1;
    }
    const UinputOwner device(made);
    std::vector<input_event> events(1024);
    for (std::size_t i = 0; i < events.size(); i += 2) {
        events[i] = input_event{{}, EV_KEY, BTN_LEFT, static_cast<int>(i / 2 % 2)};
        events[i + 1] = input_event{{}, EV_SYN, SYN_REPORT, 0};
    }
    const int fd = libevdev_uinput_get_fd(device.get());
    long half = -1;
    for (long i = 0; i < writes; ++i) {
        const auto size = static_cast<ssize_t>(events.size() * sizeof(input_event));
        if (write(fd, events.data(), static_cast<std::size_t>(size)) != size) {
            std::perror("uinput_flood: write");
            return 1;
        }
        if (i == writes / 2) half = residentKilobytesOf(getppid());
    }
    std::printf("rss %ld %ld\n", half, residentKilobytesOf(getppid()));
    return 0;
}
