// A lost board is searched for again at most once a second, never in the
// frame that finds it gone, and the schedule starts over once it is back.
#include "reconnect_schedule.h"

#include <gtest/gtest.h>

namespace {

TEST(ReconnectSchedule, NeverSearchesWhileTheBoardIsConnected) {
    ReconnectSchedule schedule(1.0);
    for (double now = 0.0; now < 10.0; now += 0.25) EXPECT_FALSE(schedule.searchDue(true, now));
}

TEST(ReconnectSchedule, SearchesOncePerIntervalWhileTheBoardIsGone) {
    ReconnectSchedule schedule(1.0);
    // Frames at 60 Hz for 5.5 s after the loss at t = 100.
    int searches = 0;
    double firstSearch = -1.0;
    double lastSearch = 0.0;
    for (int frame = 0; frame <= 330; ++frame) {
        const double now = 100.0 + frame / 60.0;
        if (!schedule.searchDue(false, now)) continue;
        if (searches == 0) firstSearch = now;
        if (searches > 0) {
            EXPECT_GE(now - lastSearch, 1.0);
        }
        lastSearch = now;
        ++searches;
    }
    EXPECT_EQ(searches, 5);
    EXPECT_GE(firstSearch, 101.0);
    EXPECT_LT(firstSearch, 101.0 + 1.5 / 60.0);
}

TEST(ReconnectSchedule, SlowFramesSearchAtEachFrameOnceTheIntervalHasPassed) {
    ReconnectSchedule schedule(1.0);
    EXPECT_FALSE(schedule.searchDue(false, 0.0));  // the frame that finds it gone
    EXPECT_TRUE(schedule.searchDue(false, 3.0));   // a long blocked frame later
    EXPECT_FALSE(schedule.searchDue(false, 3.9));
    EXPECT_TRUE(schedule.searchDue(false, 4.0));
}

TEST(ReconnectSchedule, StartsOverAfterTheBoardCameBack) {
    ReconnectSchedule schedule(1.0);
    EXPECT_FALSE(schedule.searchDue(false, 0.0));
    EXPECT_TRUE(schedule.searchDue(false, 1.0));
    EXPECT_FALSE(schedule.searchDue(true, 1.1));   // back
    EXPECT_FALSE(schedule.searchDue(false, 5.0));  // lost again: wait a full interval
    EXPECT_FALSE(schedule.searchDue(false, 5.9));
    EXPECT_TRUE(schedule.searchDue(false, 6.0));
}

}  // namespace
