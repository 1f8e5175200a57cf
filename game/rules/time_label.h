#pragma once

#include <span>

// The match's remaining-time label, "TIME: 42": whole seconds, rounded to
// nearest. A remainder at or below zero shows as "TIME: 0" (never "-0" or a
// negative count). Writes at most text.size() - 1 characters and the
// terminator; text must not be empty.
void formatTimeLabel(double secondsLeft, std::span<char> text);
