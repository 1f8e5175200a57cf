#include "signal_relay.h"

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace boardsim {
namespace {

bool isStopSignal(int sig) {
    return sig == SIGINT || sig == SIGTERM || sig == SIGHUP || sig == SIGQUIT || sig == SIGPIPE;
}

std::string nameOf(int sig) {
    const char* abbreviation = sigabbrev_np(sig);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(sig);
}

void complain(const std::string& text) { std::fprintf(stderr, "boardsim: %s\n", text.c_str()); }

}  // namespace

// Signals whose default would end boardsim without its cleanup; all are
// passed on. SIGCHLD tells of the command stopping. A write to a closed pipe
// raises no SIGPIPE in the writing thread (blocked), only the one that
// the log raises for the process. Still blocked when the relay goes, a late
// one changes nothing in how boardsim ends.
SignalRelay::SignalRelay()
    : taken_({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
              SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR, SIGCHLD},
             signals::StopSignals::Afterwards::KeepBlocked) {
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        if (sig != SIGKILL && sig != SIGSTOP && sigaction(sig, nullptr, &current) == 0 &&
            current.sa_handler == SIG_IGN)
            ignored_.push_back(sig);
    }
    // Taking the terminal back from the command's group, boardsim is in the
    // background for a moment.
    sigset_t background;
    sigemptyset(&background);
    sigaddset(&background, SIGTTOU);
    sigprocmask(SIG_BLOCK, &background, nullptr);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (isatty(fd) && tcgetpgrp(fd) >= 0) {
            terminal_ = fd;
            break;
        }
    }
}

SignalRelay::~SignalRelay() { commandEnded(); }

bool SignalRelay::holdsTerminal() const {
    return terminal_ >= 0 && tcgetpgrp(terminal_) == getpgrp();
}

void SignalRelay::commandStarted(process::ChildProcess& command) {
    if (holdsTerminal() && tcsetpgrp(terminal_, command.pid()) == 0) handedOver_ = true;
}

void SignalRelay::commandEnded() {
    if (handedOver_) tcsetpgrp(terminal_, getpgrp());
    handedOver_ = false;
}

void SignalRelay::handle(process::ChildProcess& command) {
    while (const int sig = taken_.takePending()) {
        if (sig == SIGCHLD) {
            onChildChanged(command);
            continue;
        }
        if (killed_) continue;
        // One the user had ignored is passed on (the command ignores it as
        // well) but asks for no stop.
        const bool stop =
            isStopSignal(sig) && std::find(ignored_.begin(), ignored_.end(), sig) == ignored_.end();
        if (stop && firstStop_ != 0) {
            kill(command, "the command still runs after " + nameOf(firstStop_) + ", and " +
                              nameOf(sig) + " came; killing it");
            continue;
        }
        command.sendSignal(sig);
        if (stop) {
            firstStop_ = sig;
            graceEnd_ = std::chrono::steady_clock::now() + kGrace;
        }
    }
}

int SignalRelay::msToGraceEnd() const {
    if (!graceEnd_ || killed_) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        *graceEnd_ - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) + 1 : 0;
}

void SignalRelay::checkGrace(process::ChildProcess& command) {
    if (!graceEnd_ || killed_ || std::chrono::steady_clock::now() < *graceEnd_ ||
        !command.running())
        return;
    kill(command, "the command did not end within " + std::to_string(kGrace.count()) + " s of " +
                      nameOf(firstStop_) + "; killing it");
}

void SignalRelay::kill(process::ChildProcess& command, const std::string& why) {
    complain(why);
    ::kill(-command.pid(), SIGKILL);  // its group: what it started goes too
    killed_ = true;
}

void SignalRelay::onChildChanged(process::ChildProcess& command) {
    // Stops only: the command's end is reaped by its ChildProcess.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(command.pid()), &info,
                  WSTOPPED | WCONTINUED | WNOHANG) == 0 &&
           info.si_pid != 0) {
        if (info.si_code != CLD_STOPPED || !handedOver_) {
            info = {};
            continue;
        }
        // Like a job of the shell: boardsim stops with it, and both go on
        // when the shell continues boardsim.
        commandEnded();
        raise(SIGTSTP);
        if (holdsTerminal() && tcsetpgrp(terminal_, command.pid()) == 0) handedOver_ = true;
        ::kill(-command.pid(), SIGCONT);
        info = {};
    }
}

}  // namespace boardsim
