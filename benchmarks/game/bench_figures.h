#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Small helpers of the game's benchmarks: measured figures and the CPU time
// of a process. Any thread.

using Seconds = std::chrono::duration<double>;

inline double secondsBetween(std::chrono::steady_clock::time_point from,
                             std::chrono::steady_clock::time_point to) {
    return Seconds(to - from).count();
}

// User plus system CPU time that process `pid` has used so far, in seconds,
// from /proc/PID/stat; nothing when it cannot be read.
inline std::optional<double> cpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name (field 2) may hold blanks; the fields after it follow its ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double userTicks = 0.0, systemTicks = 0.0;
    // Fields 3 .. 13 come first; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) userTicks = std::stod(field);
        if (number == 15) systemTicks = std::stod(field);
    }
    return (userTicks + systemTicks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Median, smallest and largest of a few measurements.
struct Spread {
    double median = 0.0;
    double smallest = 0.0;
    double largest = 0.0;
};

inline Spread spreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return Spread{values[values.size() / 2], values.front(), values.back()};
}

// "123.4 ms (min 120.0, max 130.2 over 5 runs)"
inline std::string millisecondsText(const Spread& spread, std::size_t runs) {
    char text[128];
    std::snprintf(text, sizeof text, "%.1f ms (min %.1f, max %.1f over %zu run%s)",
                  spread.median * 1e3, spread.smallest * 1e3, spread.largest * 1e3, runs,
                  runs == 1 ? "" : "s");
    return text;
}

// The value after `name` among the arguments, e.g. "--runs 5".
inline std::optional<std::string> optionValue(int argc, char** argv, const std::string& name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return std::string(argv[i + 1]);
    }
    return std::nullopt;
}

inline bool hasFlag(int argc, char** argv, const std::string& name) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == name) return true;
    }
    return false;
}
