#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "boardemu/record.h"
#include "boardemu/usb_testbed.h"

namespace boardsim {

// The commands of the control channel, applied to a running testbed.
// Devices are numbered as the user knows them: 1 is the board, 2, 3, ... the
// --device devices in option order. Commands go to device 1 until a
// "device N" command picks another. "aim", "fire" and "shot" rebuild the
// record from the last aim and flags; "record" sets the bytes as given.
// Owning thread of the testbed only (plug and unplug).
class ControlCommands {
public:
    ControlCommands(boardemu::UsbTestbed& testbed, std::vector<boardemu::DeviceId> devices);

    // Runs one line. Empty lines and lines starting with '#' do nothing; a
    // line "N: COMMAND" runs COMMAND on device N without changing the
    // current device.
    // Answers "" when done, otherwise why the command was refused.
    std::string run(std::string_view line);

private:
    using Arguments = std::vector<std::string>;
    struct Command;
    static const Command kCommands[];

    std::string record(const Arguments& args, std::string_view rest);
    std::string aim(const Arguments& args, std::string_view rest);
    std::string fire(const Arguments& args, std::string_view rest);
    std::string shot(const Arguments& args, std::string_view rest);
    std::string delay(const Arguments& args, std::string_view rest);
    std::string answer(const Arguments& args, std::string_view rest);
    std::string claim(const Arguments& args, std::string_view rest);
    std::string driver(const Arguments& args, std::string_view rest);
    std::string driverQuery(const Arguments& args, std::string_view rest);
    std::string detach(const Arguments& args, std::string_view rest);
    std::string node(const Arguments& args, std::string_view rest);
    std::string unplug(const Arguments& args, std::string_view rest);
    std::string plug(const Arguments& args, std::string_view rest);
    std::string device(const Arguments& args, std::string_view rest);
    std::string noise(const Arguments& args, std::string_view rest);
    std::string drift(const Arguments& args, std::string_view rest);
    std::string glitch(const Arguments& args, std::string_view rest);
    std::string bounce(const Arguments& args, std::string_view rest);

    std::string updateRecord();

    boardemu::UsbTestbed& testbed_;
    std::vector<boardemu::DeviceId> devices_;
    std::vector<boardemu::RecordFields> fields_;  // per device
    std::size_t current_ = 0;
};

}  // namespace boardsim
