#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boardemu/usb_testbed.h"

// One run of a probe binary against a testbed: spawns it under the preload
// (holding none of the test process's descriptors, the emulator's pty ends
// among them: a copy of a pty's master would hide an unplug from libusb),
// waits with bounded time-outs and picks its captured output apart.
class ProbeSession {
public:
    static constexpr std::chrono::milliseconds kWait{10000};

    // `input`: Null, or Pipe to give the probe a stdin that never ends
    // (a pause that waited on it would hang).
    ProbeSession(const boardemu::UsbTestbed& testbed, const std::string& program,
                 process::ChildOptions::Input input = process::ChildOptions::Input::Null,
                 std::vector<std::string> environment = {});
    // Runs `argv` (a program and its arguments, a shell line for instance).
    ProbeSession(const boardemu::UsbTestbed& testbed, std::vector<std::string> argv,
                 process::ChildOptions::Input input = process::ChildOptions::Input::Null,
                 std::vector<std::string> environment = {});

    process::ChildProcess& child() { return *child_; }
    std::string out() const { return child_->standardOutput(); }
    std::string err() const { return child_->standardError(); }

    bool waitForOut(const std::string& text) const { return child_->waitForOutput(text, kWait); }
    // The exit status, or nothing if it still runs after kWait.
    std::optional<process::ExitStatus> waitForExit() { return child_->waitForExit(kWait); }
    // Sends `signal` and waits for the end.
    std::optional<process::ExitStatus> stopWith(int signal);

private:
    std::unique_ptr<process::ChildProcess> child_;
};

// "## USB DEVICES ##\n" + lines + "\n": the listing of a complete list.
std::string listingOf(const std::vector<std::string>& lines);

// Checks that `out` opens with `listing`, the connected line with two
// pointers, the detach header and `outcome`; answers what follows, or
// nothing (with a test failure) when the opening differs.
std::optional<std::string> readingAfterOpening(const std::string& out, const std::string& listing,
                                               const std::string& outcome);

// The emulator's log, one event a line, for failure messages.
std::string eventLogText(const boardemu::UsbTestbed& testbed);

// How often `needle` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& needle);

// Every complete line of `text` (without line ends).
std::vector<std::string> linesOf(const std::string& text);
