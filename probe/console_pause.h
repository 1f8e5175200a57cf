#pragma once

// Lets a user who started the probe from a terminal read its last lines
// before the window closes: waits for Enter when standard input is a
// terminal, and returns at once otherwise, so scripts and pipelines never
// wait. Runs nothing through the shell.
void pauseForUser();
