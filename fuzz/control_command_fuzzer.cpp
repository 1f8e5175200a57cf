// libFuzzer target for boardsim's control channel: the lines that arrive on
// its FIFO are text from outside, run by ControlCommands against a live
// testbed (a board and one other device, kept across inputs; nothing opens
// them, so no program under test is involved).
//
// Each input is split into lines and run line by line. What must hold:
//  - a refused command changes nothing: records, faults and plug state of
//    every device stay as they were (boardsim promises this to its user);
//  - an accepted command changes at most one device;
//  - a record built by "aim", "fire" or "shot" is one the game accepts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "board_record.h"
#include "boardemu/usb_testbed.h"
#include "control_commands.h"

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "control_command_fuzzer: %s\n", what);
        std::abort();
    }
}

// Lines per input: plug and unplug touch the file system, so an input of
// thousands of them would only slow the search down.
constexpr std::size_t kMaxLines = 32;

// Made once: a testbed costs a temporary directory and a GLib thread. It goes
// at exit, after the last input, and takes its directory with it.
struct Bench {
    boardemu::UsbTestbed testbed;
    std::vector<boardemu::DeviceId> devices;

    Bench() {
        devices.push_back(testbed.addBoard());
        boardemu::DeviceSetup other;
        other.vendorId = 0x1234;
        other.productId = 0x5678;
        other.portPath = {2};
        devices.push_back(testbed.addDevice(other));
        require(devices[0] != boardemu::kNoDevice && devices[1] != boardemu::kNoDevice,
                "the testbed could not add its devices");
    }
};

Bench& bench() {
    static Bench made;
    return made;
}

struct DeviceState {
    std::optional<boardemu::Record> record;
    std::optional<boardemu::Faults> faults;
    bool plugged = false;

    bool operator==(const DeviceState& other) const {
        if (record != other.record || plugged != other.plugged) return false;
        if (faults.has_value() != other.faults.has_value()) return false;
        if (!faults) return true;
        const boardemu::Faults& a = *faults;
        const boardemu::Faults& b = *other.faults;
        return a.answer == b.answer && a.shortLength == b.shortLength &&
               a.answerDelay == b.answerDelay && a.claimRefused == b.claimRefused &&
               a.kernelDriver == b.kernelDriver && a.driverQueryFails == b.driverQueryFails &&
               a.detachFails == b.detachFails;
    }
};

std::vector<DeviceState> snapshot(const Bench& b) {
    std::vector<DeviceState> states;
    for (boardemu::DeviceId id : b.devices) {
        const auto info = b.testbed.info(id);
        states.push_back({b.testbed.record(id), b.testbed.faults(id), info && info->plugged});
    }
    return states;
}

bool buildsRecord(std::string_view line) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    for (std::string_view name : {"aim ", "fire ", "shot "})
        if (line.substr(0, name.size()) == name) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bench& b = bench();
    boardsim::ControlCommands commands(b.testbed, b.devices);
    std::string_view text(reinterpret_cast<const char*>(data), size);

    for (std::size_t lines = 0; !text.empty() && lines < kMaxLines; ++lines) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        const std::vector<DeviceState> before = snapshot(b);
        const bool accepted = commands.run(line).empty();
        const std::vector<DeviceState> after = snapshot(b);

        std::size_t changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] == after[i]) continue;
            ++changed;
            require(accepted, "a refused command changed a device");
            if (buildsRecord(line) && after[i].record) {
                BoardReading reading;
                require(parseBoardRecord(std::span<const std::uint8_t>(*after[i].record), reading),
                        "aim, fire or shot built a record the game rejects");
            }
        }
        require(changed <= 1, "one command changed more than one device");
    }
    return 0;
}
