#pragma once

#include <optional>

// When to look for a lost board again: not in the frame that finds it gone,
// then at most once per `interval` seconds until it is back. Time-based, so
// the frames between two searches cost nothing. Main thread only.
class ReconnectSchedule {
public:
    explicit ReconnectSchedule(double interval) : interval(interval) {}

    // Asked once per frame with the board's state and a monotonic time in
    // seconds; true when a search is due now (and counts it as made).
    bool searchDue(bool boardConnected, double now);

private:
    double interval;
    std::optional<double> lastSearch;  // empty while the board is connected
};
