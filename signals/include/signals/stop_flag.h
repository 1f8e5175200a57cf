#pragma once

#include <atomic>
#include <initializer_list>

namespace signals {

// Raises a flag when one of the given signals arrives, through a handler
// that does nothing else: for a program that looks at the flag now and then
// and otherwise ends in its own time (it still prints what it has). The
// handlers stay until the process ends; one per process.
class StopFlag {
public:
    explicit StopFlag(std::initializer_list<int> signals);
    StopFlag(const StopFlag&) = delete;
    StopFlag& operator=(const StopFlag&) = delete;

    const std::atomic<bool>& raised() const;
};

}  // namespace signals
