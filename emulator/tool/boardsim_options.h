#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aim_fit.h"
#include "boardemu/device_setup.h"

namespace boardsim {

// One more device beside the board (--device VID:PID[@PATH]).
struct ExtraDevice {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::vector<std::uint8_t> portPath;
};

struct Options {
    boardemu::DeviceSetup board;  // the board, device 1 of the control channel
    // --boards 2: a second board like the first one port further on
    // (device 2), for two players; the extra devices then count from 3.
    int boards = 1;
    std::vector<ExtraDevice> extraDevices;  // devices 2 (or 3), ... in option order
    bool startUnplugged = false;
    bool followMouse = false;      // the software board: the board follows $DISPLAY's pointer
    std::optional<AimFit> screen;  // --screen: the player's own screen for the pointer
    std::string controlPath;
    std::string logPath;
    std::string replayPath;  // a boardcheck capture the board answers with
    bool uinput = false;     // serve an emulated /dev/uinput too
    bool help = false;
    bool version = false;
    std::vector<std::string> command;
};

// Parses the command line (without argv[0]). On a mistake answers nothing
// and sets `error` to the bad-use line, newline included.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

// "none" -> {}, "2" -> {2}, "2.3" -> {2, 3}; nothing when malformed.
std::optional<std::vector<std::uint8_t>> parsePortPath(const std::string& text);

extern const char* const kHelpText;

}  // namespace boardsim
