#pragma once

// The probe ends at the first write to standard output that fails (a full
// disk, a closed descriptor, a reader gone while SIGPIPE is ignored) with a
// one-line message and status 1, as coreutils do. Any thread.

// Whether standard output is an open descriptor. Ask before anything opens
// descriptors of its own, which could otherwise take its number.
bool outputOpen();

// True once a write to standard output has failed. Call it right after the
// writes it checks, on the thread that made them: the first call that sees
// the failure keeps that thread's errno as the reason.
bool outputFailed();

// Writes "boardprobe: write error: REASON" to standard error.
void reportOutputFailure();
