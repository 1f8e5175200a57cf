#include "time_label.h"

#include <cstdio>

void formatTimeLabel(double secondsLeft, std::span<char> text) {
    // Written this way round so that NaN and -0.0 become 0 as well.
    if (!(secondsLeft > 0.0)) secondsLeft = 0.0;
    std::snprintf(text.data(), text.size(), "TIME: %.0lf", secondsLeft);
}
