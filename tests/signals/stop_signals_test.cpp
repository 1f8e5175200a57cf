/*
 * Checks how stop signals are blocked and read back through a descriptor, which signals count as
 * ending the process, and how a flag can be raised instead of the process ending. The tests send
 * real signals to their own process, so the object that takes a signal is built before the signal
 * is sent; the default action would otherwise end the test run. Mask and dispositions outlast a
 * test, so the mask test and the ignored SIGHUP test undo by hand what they leave changed. The
 * case that has to die does so in a forked child.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <thread>

#include "signals/ending_signals.h"
#include "signals/stop_flag.h"
#include "signals/stop_signals.h"

namespace {

using signals::StopSignals;

bool blockedHere(int sig) {
    sigset_t mask;
    // With a null new set the call only reads the mask, and that of the calling thread alone.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, sig) == 1;
}

bool readable(int fd) {
    pollfd one{fd, POLLIN, 0};
    // The zero timeout makes this a check, not a wait; poll also returns 1 for errors and
    // hang-ups, hence the look at POLLIN.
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
    // The new thread inherits the block, so the signal stays pending for the process even if it is
    // sent before the wait begins.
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

    // KeepBlocked has left SIGUSR1 blocked in this thread; without unblocking it, a repeated run
    // would fail its first assertion.
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
}

TEST(StopSignals, ThreadsStartedAfterItInheritTheBlock) {
    StopSignals taken{SIGUSR1};
    bool blockedThere = false;
    // Joining before the read orders the thread's write ahead of it, so a plain bool is enough.
    std::thread([&] { blockedThere = blockedHere(SIGUSR1); }).join();
    EXPECT_TRUE(blockedThere);
}

bool listed(const std::vector<int>& signals, int sig) {
    return std::find(signals.begin(), signals.end(), sig) != signals.end();
}

// Those from outside that would end the process, less the ignored ones; a
// fault's signal is no stop.
TEST(EndingSignals, AreThoseThatEndAProcessFromOutsideLessTheIgnored) {
    const std::vector<int> ending = signals::endingSignalsNotIgnored();
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGALRM, SIGRTMIN})
        EXPECT_TRUE(listed(ending, sig)) << sig;
    for (int sig : {SIGSEGV, SIGABRT, SIGCHLD, SIGKILL, SIGSTOP, SIGTSTP, SIGCONT})
        EXPECT_FALSE(listed(ending, sig)) << sig;

    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    // Dispositions are process-wide, so the old one is kept in `before` and put back below.
    sigaction(SIGHUP, &ignore, &before);
    EXPECT_FALSE(listed(signals::endingSignalsNotIgnored(), SIGHUP));
    sigaction(SIGHUP, &before, nullptr);
}

// Taken (blocked) and then passed on, the signal ends the process as its
// default would, a handler set meanwhile notwithstanding.
TEST(EndingSignals, EndAsSignalledEndsByTheSignal) {
    for (int sig : {SIGUSR1, SIGPIPE, SIGTERM}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StopSignals taken({sig}, StopSignals::Afterwards::KeepBlocked);
            // As the signal is already blocked, raise leaves it pending for takePending instead of
            // running this handler.
            signal(sig, [](int) {});
            raise(sig);
            signals::endAsSignalled(taken.takePending());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << ", status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
    }
}

TEST(StopFlag, ASignalRaisesTheFlagAndEndsNothing) {
    const signals::StopFlag stop{SIGUSR1, SIGUSR2};
    EXPECT_FALSE(stop.raised());
    // raise returns only after a handler it triggers has finished, so the flag can be checked at
    // once.
    raise(SIGUSR2);
    EXPECT_TRUE(stop.raised());
}

}  // namespace
