#pragma once

#include <vector>

namespace signals {

// The signals that end a process by default and that come from outside it
// (a kill, a terminal, a closed pipe, a timer), not from a fault in its own
// code; less those ignored when the process started, as nohup leaves
// SIGHUP. A program that must undo something before it ends takes these.
std::vector<int> endingSignalsNotIgnored();

// Ends the process as `sig`'s default action does (status "killed by
// sig"), after the program has undone what it must. Falls back to
// _exit(128 + sig) should the signal not end it.
[[noreturn]] void endAsSignalled(int sig);

}  // namespace signals
