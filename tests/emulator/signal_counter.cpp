// signal_counter MS: for the boardsim tests, a command that stops cleanly on
// the first SIGINT, SIGTERM or SIGHUP and tells how many more arrived.
// Prints "ready", waits for one of them, then counts those that come within
// MS milliseconds after it, prints "SIGNAL COUNT" (the first one's number
// and how many arrived in all) and exits with 0.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: signal_counter MS\n", stderr);
        return 2;
    }
    const long ms = std::strtol(argv[1], nullptr, 10);
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);

    const int first = sigwaitinfo(&stops, nullptr);
    int count = 1;
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    end.tv_sec += ms / 1000;
    end.tv_nsec += (ms % 1000) * 1000000;
    if (end.tv_nsec >= 1000000000) {
        end.tv_sec += 1;
        end.tv_nsec -= 1000000000;
    }
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        timespec left{end.tv_sec - now.tv_sec, end.tv_nsec - now.tv_nsec};
        if (left.tv_nsec < 0) {
            left.tv_sec -= 1;
            left.tv_nsec += 1000000000;
        }
        if (left.tv_sec < 0) break;
        if (sigtimedwait(&stops, nullptr, &left) > 0) ++count;
    }
    std::printf("%d %d\n", first, count);
    return 0;
}
