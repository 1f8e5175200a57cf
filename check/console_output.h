#pragma once

#include <cstdio>
#include <string>

// boardcheck's own output (the live view and the summary) is checked: a
// write that fails (a full disk, a closed descriptor, a hung-up terminal)
// ends the run's report with "boardcheck: write error: REASON" and status 1.

// Opens /dev/null on whichever of descriptors 0 to 2 is closed, so that no
// file opened later takes its number (and gets the console's lines); a
// closed standard output counts as a failed write. Call it first.
void openStandardDescriptors();

// Writes `text` to `out` and flushes it; false once any write failed.
bool writeChecked(std::FILE* out, const std::string& text);
// Looks at `out` after writes made elsewhere; false once any write failed.
bool checkOutput(std::FILE* out);
// Whether a write failed so far.
bool outputFailed();

// "boardcheck: write error: REASON" on standard error.
void reportOutputFailure();
