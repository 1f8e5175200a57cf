// Figures of the emulated board as libusb meets it, in one process (client
// and emulator together): the CPU a client uses while it waits on a board
// that does not answer, synchronous polls per second, answers per second of
// a self-re-submitting asynchronous request, and how late a delayed answer
// comes. Prints figures and asserts nothing.
//   emulator_benchmark [seconds]        (default 2 per figure)
#include <libusb.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "boardemu/usb_testbed.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using boardemu::AnswerMode;
using boardemu::Faults;

// User and system time of all threads in this process, so the emulator's share is included. Only
// the difference between two calls is of use.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU time of the calling thread alone. Both readings of a pair must come from the same thread;
// set beside the process figure, they show how much the client itself used.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Holds a libusb transfer together with the buffer it writes to. The transfer's user_data points
// back at this object, so it must stay where it is and outlive the request; the functions using it
// handle events once more before they return.
struct Transfer {
    // A control transfer's buffer begins with the 8-byte setup packet and the answer follows it,
    // here up to 26 bytes.
    unsigned char buffer[8 + 26] = {};
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    long completed = 0;
    bool resubmit = true;
    ~Transfer() { libusb_free_transfer(transfer); }
};

// Runs inside libusb's event handling. Only successful answers are counted, but a timed-out
// request is sent again too while `resubmit` is set. A refused submission clears the flag, as no
// further callback would come to try again.
void LIBUSB_CALL onComplete(libusb_transfer* transfer) {
    auto* owner = static_cast<Transfer*>(transfer->user_data);
    if (transfer->status == LIBUSB_TRANSFER_COMPLETED) ++owner->completed;
    if (owner->resubmit && libusb_submit_transfer(transfer) != 0) owner->resubmit = false;
}

// Handles events until `span` has passed, sleeping in libusb as long as it can.
void handleEventsFor(libusb_context* context, Clock::duration span) {
    const auto end = Clock::now() + span;
    // libusb returns after handling events, possibly long before the time is up, so each pass
    // works out what is left. With 2.5 s left, the step is 2 s and 500000 us.
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - now).count();
        timeval step{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
        libusb_handle_events_timeout_completed(context, &step, nullptr);
    }
}

void idleWait(boardemu::UsbTestbed& testbed, boardemu::DeviceId board, libusb_context* context,
              libusb_device_handle* handle, Clock::duration span) {
    // Silences the board before the request goes out; an answer would complete it and leave
    // nothing to wait on.
    testbed.updateFaults(board, [](Faults& f) { f.answer = AnswerMode::None; });
    Transfer pending;
    // Cancelling also calls the callback, which must not send the request again.
    pending.resubmit = false;
    // The setup packet has to be filled first, because libusb_fill_control_transfer takes the
    // transfer's length from it.
    libusb_fill_control_setup(pending.buffer, 0xc0, 123, 0, 0, 26);
    libusb_fill_control_transfer(pending.transfer, handle, pending.buffer, onComplete, &pending,
                                 0);  // no time-out
    libusb_submit_transfer(pending.transfer);
    // Read after submitting, so that the figures cover the waiting alone.
    const double process = processCpuSeconds();
    const double thread = threadCpuSeconds();
    const auto start = Clock::now();
    handleEventsFor(context, span);
    const double wall = seconds(Clock::now() - start);
    const double processUsed = processCpuSeconds() - process;
    const double threadUsed = threadCpuSeconds() - thread;
    std::printf(
        "idle wait      : %.2f ms CPU in %.2f s (%.3f %% of a core), client thread alone %.2f ms\n",
        processUsed * 1e3, wall, 100.0 * processUsed / wall, threadUsed * 1e3);
    std::printf("                 goal: near 0 (a waiting client sleeps in poll)\n");
    // Cancelling only asks for the end; the callback arrives while events are handled. Without the
    // next call, `pending` would be freed with the request still in flight.
    libusb_cancel_transfer(pending.transfer);
    handleEventsFor(context, 100ms);
    // The measurements that follow need a board that answers.
    testbed.updateFaults(board, [](Faults& f) { f.answer = AnswerMode::Normal; });
}

void synchronousPolls(libusb_device_handle* handle, Clock::duration span) {
    unsigned char buffer[26];
    long polls = 0;
    const double cpu = processCpuSeconds();
    const auto start = Clock::now();
    while (Clock::now() - start < span) {
        // Only a full 26-byte answer counts as a poll, while the time spent on failed ones stays
        // in the wall time and lowers the rate. Each try gives up after 500 ms.
        if (libusb_control_transfer(handle, 0xc0, 123, 0, 0, buffer, 26, 500) == 26) ++polls;
    }
    const double wall = seconds(Clock::now() - start);
    std::printf(
        "sync polls     : %.0f per s, %.3f ms per poll, %.1f us CPU per poll (both sides)\n",
        polls / wall, 1e3 * wall / static_cast<double>(polls),
        1e6 * (processCpuSeconds() - cpu) / static_cast<double>(polls));
}

// Keeps one request going: each completion submits the next from the callback, so the rate depends
// on the round trip and not on a loop here.
void asynchronousAnswers(libusb_context* context, libusb_device_handle* handle,
                         Clock::duration span) {
    Transfer loop;
    libusb_fill_control_setup(loop.buffer, 0xc0, 123, 0, 0, 8);
    libusb_fill_control_transfer(loop.transfer, handle, loop.buffer, onComplete, &loop, 500);
    libusb_submit_transfer(loop.transfer);
    handleEventsFor(context, 200ms);  // warm-up
    // The warm-up's answers are in the counter already and are subtracted below.
    const long before = loop.completed;
    const auto start = Clock::now();
    handleEventsFor(context, span);
    const double wall = seconds(Clock::now() - start);
    std::printf("async answers  : %.0f per s (8-byte request re-submitted from its callback)\n",
                static_cast<double>(loop.completed - before) / wall);
    // With the flag cleared, the callback of the request in flight sends no successor, and the
    // events handled next let it finish before `loop` is freed.
    loop.resubmit = false;
    handleEventsFor(context, 100ms);
}

void lateAnswers(boardemu::UsbTestbed& testbed, boardemu::DeviceId board,
                 libusb_device_handle* handle, Clock::duration span) {
    const auto delay = 10ms;
    testbed.updateFaults(board, [&](Faults& f) { f.answerDelay = delay; });
    std::vector<double> late;
    unsigned char buffer[26];
    const auto start = Clock::now();
    while (Clock::now() - start < span) {
        const auto sent = Clock::now();
        // The delay asked for is taken off, leaving only the excess: an answer after 10.4 ms is
        // entered as 0.4. Polls that fail or come back short are left out.
        if (libusb_control_transfer(handle, 0xc0, 123, 0, 0, buffer, 26, 500) == 26)
            late.push_back(1e3 * seconds(Clock::now() - sent - delay));
    }
    // Sorting puts the median in the middle and the maximum at the back.
    std::sort(late.begin(), late.end());
    std::printf(
        "late answers   : delay %lld ms, came on top of it median %.3f ms, max %.3f ms (%zu "
        "polls)\n",
        static_cast<long long>(delay.count()), late[late.size() / 2], late.back(), late.size());
    testbed.updateFaults(board, [](Faults& f) { f.answerDelay = {}; });
}

}  // namespace

int main(int argc, char** argv) {
    boardemu::UsbTestbed::reexecUnderPreload(argv);
    // Text that is not a number reads as 0; zero and negative values fall back to 2 seconds below.
    const double window = argc > 1 ? std::atof(argv[1]) : 2.0;
    const auto span = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(window > 0 ? window : 2.0));

    boardemu::UsbTestbed testbed;
    const boardemu::DeviceId board = testbed.addBoard();
    libusb_context* context = nullptr;
    // The board is added before libusb starts, and without a board libusb is not started at all.
    if (board == boardemu::kNoDevice || libusb_init(&context) != 0) {
        std::fprintf(stderr, "emulator_benchmark: no emulated board: %s\n",
                     testbed.error().c_str());
        return 1;
    }
    libusb_device_handle* handle = libusb_open_device_with_vid_pid(context, 0x16c0, 0x05dc);
    if (!handle || libusb_claim_interface(handle, 0) != 0) {
        std::fprintf(stderr, "emulator_benchmark: cannot open the emulated board\n");
        return 1;
    }
    std::printf("emulated board, client in the same process, %.1f s per figure\n", seconds(span));
    // The four share one board and one handle. Those that change the board's faults set them back
    // before returning, so each starts with normal answers.
    idleWait(testbed, board, context, handle, span);
    synchronousPolls(handle, span);
    asynchronousAnswers(context, handle, span);
    lateAnswers(testbed, board, handle, span);
    // The handle belongs to the context and must be closed before it. The testbed, declared
    // earlier, outlives both.
    libusb_close(handle);
    libusb_exit(context);
    return 0;
}
