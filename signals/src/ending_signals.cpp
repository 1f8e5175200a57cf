#include "signals/ending_signals.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace signals {
namespace {

bool ignored(int sig) {
    struct sigaction current {};
    return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

std::vector<int> endingSignalsNotIgnored() {
    // SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS and SIGABRT are left
    // out: they tell of a fault in the process, which must end at once.
    std::vector<int> ending{SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE,
                            SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                            SIGXCPU, SIGXFSZ, SIGIO,   SIGSTKFLT, SIGPWR};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ending.push_back(sig);
    std::vector<int> taken;
    for (const int sig : ending)
        if (!ignored(sig)) taken.push_back(sig);
    return taken;
}

void endAsSignalled(int sig) {
    // A quit's core image of a clean end is of no use to anyone.
    if (sig == SIGQUIT) {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(sig, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    // Pending already, or raised now: either way delivered on the unblock.
    raise(sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + sig);
}

}  // namespace signals
