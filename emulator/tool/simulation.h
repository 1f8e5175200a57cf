#pragma once

#include "boardsim_options.h"

namespace boardsim {

// Builds the testbed that `options` describe, runs the command against it
// while serving the control channel and passing signals on, and answers
// boardsim's exit status: the command's (128 + N when signal N ended it),
// 2 when the testbed, the log or the control channel cannot be set up.
int runSimulation(const Options& options);

}  // namespace boardsim
