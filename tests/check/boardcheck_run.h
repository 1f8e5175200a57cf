#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "process/child_process.h"
#include "support/control_channel.h"
#include "support/temporary_directory.h"

namespace check_test {

using namespace std::chrono_literals;

// A scratch directory for captures, plots and FIFOs, removed afterwards.
using ScratchDirectory = support::TemporaryDirectory;

// A finished program: its status and what it wrote.
struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts `boardsim [boardOptions] -- boardcheck [checkOptions]`, with
// SIGHUP ignored (as under nohup) unless `hangUpEnds`.
std::unique_ptr<process::ChildProcess> startOnBoard(const std::vector<std::string>& boardOptions,
                                                    const std::vector<std::string>& checkOptions,
                                                    bool hangUpEnds = false);
// Waits for it (generously) and collects its output.
Finished finish(process::ChildProcess& child, std::chrono::milliseconds patience = 60s);
// Both of the above.
Finished runOnBoard(const std::vector<std::string>& boardOptions,
                    const std::vector<std::string>& checkOptions);
// `boardsim [boardOptions] -- /bin/sh -c shellLine boardcheck arguments...`:
// the shell line runs boardcheck as "$0" with its standard descriptors set up.
Finished runShellOnBoard(const std::vector<std::string>& boardOptions, const std::string& shellLine,
                         const std::vector<std::string>& arguments);
// boardcheck on its own (no board at all).
Finished runAlone(const std::vector<std::string>& checkOptions);

// Writes one command line into boardsim's FIFO once boardsim reads it.
using support::sendControl;

// Presses a flag ("fire" or "shot") `count` times through the FIFO,
// `pressed` down and `released` up each time, from a thread of its own.
class FlagPresser {
public:
    FlagPresser(std::string fifo, std::string flag, int count, std::chrono::milliseconds pressed,
                std::chrono::milliseconds released, std::chrono::milliseconds startAfter = 500ms);
    ~FlagPresser();
    FlagPresser(const FlagPresser&) = delete;
    FlagPresser& operator=(const FlagPresser&) = delete;

private:
    std::thread thread_;
};

std::string readFile(const std::string& path);

// The figure names of the JSON summary.
const std::vector<std::string>& figureKeys();

}  // namespace check_test
