#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "signals/stop_flag.h"
#include "signals/stop_signals.h"

namespace {

using signals::StopSignals;

bool blockedHere(int sig) {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, sig) == 1;
}

bool readable(int fd) {
    pollfd one{fd, POLLIN, 0};
    return poll(&one, 1, 0) == 1 && (one.revents & POLLIN) != 0;
}

TEST(StopSignals, APendingSignalIsTakenOnceThroughTheDescriptor) {
    StopSignals taken{SIGUSR1, SIGUSR2};
    ASSERT_EQ(taken.error(), "");
    EXPECT_EQ(taken.takePending(), 0);
    EXPECT_FALSE(readable(taken.fd()));

    kill(getpid(), SIGUSR2);  // blocked: it stays pending instead of ending the test
    EXPECT_TRUE(readable(taken.fd()));
    EXPECT_EQ(taken.takePending(), SIGUSR2);
    EXPECT_EQ(taken.takePending(), 0);
    EXPECT_EQ(sigismember(&taken.taken(), SIGUSR1), 1);
    EXPECT_EQ(sigismember(&taken.taken(), SIGINT), 0);
}

TEST(StopSignals, WaitForStopAnswersTheSignalOrZeroForAWake) {
    StopSignals taken{SIGUSR1};
    std::thread sender([] { kill(getpid(), SIGUSR1); });
    EXPECT_EQ(taken.waitForStop(), SIGUSR1);
    sender.join();

    std::thread waker([] { StopSignals::wake(); });
    EXPECT_EQ(taken.waitForStop(), 0);
    waker.join();

    // A wake before the wait is not lost.
    StopSignals::wake();
    EXPECT_EQ(taken.waitForStop(), 0);
}

TEST(StopSignals, TheMaskComesBackOrStaysAsAsked) {
    ASSERT_FALSE(blockedHere(SIGUSR1));
    {
        StopSignals taken{SIGUSR1};
        EXPECT_TRUE(blockedHere(SIGUSR1));
        taken.restoreDefault();
        EXPECT_FALSE(blockedHere(SIGUSR1));
    }
    { StopSignals taken{SIGUSR1}; }
    EXPECT_FALSE(blockedHere(SIGUSR1));
    { StopSignals taken({SIGUSR1}, StopSignals::Afterwards::KeepBlocked); }
    EXPECT_TRUE(blockedHere(SIGUSR1));

    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
}

TEST(StopSignals, ThreadsStartedAfterItInheritTheBlock) {
    StopSignals taken{SIGUSR1};
    bool blockedThere = false;
    std::thread([&] { blockedThere = blockedHere(SIGUSR1); }).join();
    EXPECT_TRUE(blockedThere);
}

TEST(StopFlag, ASignalRaisesTheFlagAndEndsNothing) {
    const signals::StopFlag stop{SIGUSR1, SIGUSR2};
    EXPECT_FALSE(stop.raised());
    raise(SIGUSR2);
    EXPECT_TRUE(stop.raised());
}

}  // namespace
