/*
 * Runs boardcheck, mostly as a command under boardsim, and hands its status and both output
 * streams to the tests. startOnBoard returns a running child for tests that must act meanwhile,
 * and finish waits for it and collects the results; runOnBoard does both in turn. Other helpers
 * put a shell in between or leave boardsim out. A FlagPresser works from its own thread during a
 * run. The helpers report trouble with EXPECT, since ASSERT cannot be used in functions that
 * return a value, so a test goes on after a failed start.
 */
#include "boardcheck_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace check_test {

std::unique_ptr<process::ChildProcess> startOnBoard(const std::vector<std::string>& boardOptions,
                                                    const std::vector<std::string>& checkOptions,
                                                    bool hangUpEnds) {
    process::ChildOptions options;
    options.ignoreHangup = !hangUpEnds;
    options.argv = {BOARDSIM_PATH};
    options.argv.insert(options.argv.end(), boardOptions.begin(), boardOptions.end());
    // Everything before "--" is for boardsim, everything after it is the command to run on the
    // emulated board.
    options.argv.push_back("--");
    options.argv.push_back(BOARDCHECK_PATH);
    options.argv.insert(options.argv.end(), checkOptions.begin(), checkOptions.end());
    auto child = std::make_unique<process::ChildProcess>(options);
    EXPECT_TRUE(child->started()) << child->error();
    return child;
}

Finished finish(process::ChildProcess& child, std::chrono::milliseconds patience) {
    Finished finished;
    // Empty when the child is still running after the given patience. The status then keeps its
    // initial value and the test fails through the EXPECT.
    const auto status = child.waitForExit(patience);
    EXPECT_TRUE(status) << "still running";
    if (status) finished.status = status->shellStatus();
    finished.out = child.standardOutput();
    finished.err = child.standardError();
    return finished;
}

Finished runOnBoard(const std::vector<std::string>& boardOptions,
                    const std::vector<std::string>& checkOptions) {
    auto child = startOnBoard(boardOptions, checkOptions);
    return finish(*child);
}

Finished runShellOnBoard(const std::vector<std::string>& boardOptions, const std::string& shellLine,
                         const std::vector<std::string>& arguments) {
    // After -c and its line, sh takes the next argument as "$0" and the rest as "$@". So the line
    // can start boardcheck by "$0" and pass the options on unchanged.
    std::vector<std::string> command = {"/bin/sh", "-c", shellLine, BOARDCHECK_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    process::ChildOptions options;
    options.argv = {BOARDSIM_PATH};
    options.argv.insert(options.argv.end(), boardOptions.begin(), boardOptions.end());
    options.argv.push_back("--");
    options.argv.insert(options.argv.end(), command.begin(), command.end());
    process::ChildProcess child(options);
    EXPECT_TRUE(child.started()) << child.error();
    return finish(child);
}

Finished runAlone(const std::vector<std::string>& checkOptions) {
    process::ChildOptions options;
    options.argv = {BOARDCHECK_PATH};
    options.argv.insert(options.argv.end(), checkOptions.begin(), checkOptions.end());
    // No emulated board: this process's own preload and testbed stay out.
    options.environment = {"LD_PRELOAD", "UMOCKDEV_DIR"};
    // Started directly, so the status is boardcheck's own and not passed on by boardsim.
    process::ChildProcess child(options);
    EXPECT_TRUE(child.started()) << child.error();
    return finish(child, 20s);
}

// The lambda copies its arguments, so the thread does not depend on strings of the caller that may
// be gone by then. The whole sequence lasts startAfter plus count times pressed and released
// together, and it ends with the flag off.
FlagPresser::FlagPresser(std::string fifo, std::string flag, int count,
                         std::chrono::milliseconds pressed, std::chrono::milliseconds released,
                         std::chrono::milliseconds startAfter)
    : thread_([=] {
          std::this_thread::sleep_for(startAfter);
          for (int i = 0; i < count; ++i) {
              sendControl(fifo, flag + " on");
              std::this_thread::sleep_for(pressed);
              sendControl(fifo, flag + " off");
              std::this_thread::sleep_for(released);
          }
      }) {}

// Waits for the remaining presses instead of cutting them short; a joinable thread destroyed
// without join would end the program.
FlagPresser::~FlagPresser() { thread_.join(); }

// A file that cannot be opened gives an empty string, not an error, so a test that needs the file
// must check for that itself.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Built on the first call and kept until the program ends, so the reference stays valid. The names
// must match the keys under "figures" in boardcheck's JSON, as the replay test looks them up in a
// const object, where a missing key is not allowed.
const std::vector<std::string>& figureKeys() {
    static const std::vector<std::string> keys = {
        "answers_per_second", "latency", "short_answers", "timeouts", "stalls",
        "rejected_records",   "noise",   "drift",         "fire",     "shot_enabled"};
    return keys;
}

}  // namespace check_test
