#pragma once

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "process/child_process.h"
#include "signals/stop_signals.h"

namespace boardsim {

// How boardsim's signals reach the command, which runs in a process group
// of its own (so that a signal to boardsim's group reaches it once, passed
// on from here, not also directly):
//  - the signals a user had ignored when boardsim started stay ignored in
//    the command (SIGHUP under nohup); passed on, they ask for no stop;
//  - every signal that would end boardsim is taken through a signalfd and
//    passed on, so that boardsim always ends by cleaning up its testbed;
//  - a second stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT), or a command
//    still running kGrace after the first, gets SIGKILL, with a message;
//  - when boardsim holds its terminal's foreground, the command's group
//    gets it while it runs (Ctrl+C and Ctrl+Z go to the command), and a
//    command that stops stops boardsim too, as a shell's job would.
// Owning (main) thread only.
class SignalRelay {
public:
    static constexpr std::chrono::seconds kGrace{10};

    // Before any thread exists (umockdev starts one) and before anything
    // changes a disposition: notes the ignored signals and blocks the taken
    // ones.
    SignalRelay();
    ~SignalRelay();
    SignalRelay(const SignalRelay&) = delete;
    SignalRelay& operator=(const SignalRelay&) = delete;

    // Empty unless the signalfd could not be made.
    const std::string& error() const { return taken_.error(); }
    // For ChildOptions::ignoredSignals.
    const std::vector<int>& ignoredSignals() const { return ignored_; }
    // For poll (POLLIN).
    int fd() const { return taken_.fd(); }

    // After `command` started as a group leader: hands it the terminal.
    void commandStarted(process::ChildProcess& command);
    // Takes the pending signals and acts on them.
    void handle(process::ChildProcess& command);
    // Milliseconds until the grace ends (for poll), or -1.
    int msToGraceEnd() const;
    // Kills the command when the grace has ended.
    void checkGrace(process::ChildProcess& command);
    // After the command ended: the terminal comes back to boardsim.
    void commandEnded();

private:
    void kill(process::ChildProcess& command, const std::string& why);
    void onChildChanged(process::ChildProcess& command);
    bool holdsTerminal() const;

    signals::StopSignals taken_;
    std::vector<int> ignored_;
    int terminal_ = -1;        // a descriptor of the controlling terminal, not owned; -1 none
    bool handedOver_ = false;  // the command's group has the terminal
    int firstStop_ = 0;        // the stop signal passed on first
    std::optional<std::chrono::steady_clock::time_point> graceEnd_;
    bool killed_ = false;
};

}  // namespace boardsim
