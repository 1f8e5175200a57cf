// Fire through a bouncing contact: each press and each release counts once,
// at its first sign, whatever the contact does in the next 30 ms.
#include "fire_debounce.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The contact as read, one reading a line: milliseconds and the flag.
using Readings = std::vector<std::pair<double, bool>>;

// How often fire counted as going down.
int pressesOf(const Readings& readings) {
    FireDebounce debounce;
    bool was = false;
    int presses = 0;
    for (const auto& [ms, fire] : readings) {
        const bool now = debounce.settle(fire, ms / 1000.0);
        presses += now && !was;
        was = now;
    }
    return presses;
}

// A press held `hold` ms from `at`, its contact flipping every `flip` ms for
// `bounce` ms after each change, read every 4 ms as the reader does.
Readings press(double at, double hold, double flip, double bounce, Readings readings = {}) {
    const auto level = [&](double t) {
        if (t < at || t >= at + hold + bounce) return false;
        const bool settled = t < at + hold;
        const double since = settled ? t - at : t - at - hold;
        if (since < bounce && static_cast<int>(since / flip) % 2 == 1) return !settled;
        return settled;
    };
    const double start = readings.empty() ? 0.0 : readings.back().first + 4.0;
    for (double t = start; t < at + hold + bounce + 60.0; t += 4.0)
        readings.emplace_back(t, level(t));
    return readings;
}

TEST(FireDebounce, EachPressCountsOnceWhateverTheContactDoes) {
    const struct {
        const char* what;
        Readings readings;
        int presses;
    } cases[] = {
        {"a clean press", press(20, 100, 1, 0), 1},
        {"bouncing 15 ms at each change", press(20, 100, 4, 15), 1},
        {"bouncing 25 ms at each change", press(20, 100, 4, 25), 1},
        {"five presses, each bouncing",
         [] {
             Readings r;
             for (int i = 0; i < 5; ++i) r = press(20 + 200.0 * i, 100, 4, 15, r);
             return r;
         }(),
         5},
        {"a quick double click, 40 ms apart", press(100, 40, 1, 0, press(20, 40, 1, 0)), 2},
    };
    for (const auto& c : cases) EXPECT_EQ(pressesOf(c.readings), c.presses) << c.what;
}

TEST(FireDebounce, APressCountsAtItsFirstSign) {
    FireDebounce debounce;
    EXPECT_FALSE(debounce.settle(false, 1.000));
    EXPECT_TRUE(debounce.settle(true, 1.004));
    EXPECT_TRUE(debounce.settle(false, 1.008));  // a bounce
    EXPECT_TRUE(debounce.settle(false, 1.030));
    EXPECT_FALSE(debounce.settle(false, 1.036));  // settled: released
}

}  // namespace
