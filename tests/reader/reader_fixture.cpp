/*
 * Gives the reader tests their bounded waits, their emulated board and their evidence. openBoard
 * adds the board, notes its node and the descriptors open on it, then has UsbContext fill
 * `device`, which the copying helpers need. What the reader asked for comes from the testbed's
 * event log, where requestState matches requests with answers by serial; threads and descriptors
 * are counted under /proc.
 */
#include "reader_fixture.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <set>
#include <thread>

namespace reader_test {

using boardemu::Event;
using boardemu::EventKind;

bool CallerBuffer::untouched() const {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == kUntouched; });
}

bool CallerBuffer::holdsOnly(const boardemu::Record& record) const {
    // Needs a record no longer than the 64-byte buffer, since std::equal is given no end for
    // `bytes`.
    return std::equal(record.begin(), record.end(), bytes.begin()) &&
           std::all_of(bytes.begin() + record.size(), bytes.end(),
                       [](std::uint8_t b) { return b == kUntouched; });
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tried before the clock, so it runs at least once and a change during the
    // last sleep still counts.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool endsWithin(std::function<void()> action, std::chrono::milliseconds timeout) {
    std::packaged_task<void()> task(std::move(action));
    auto done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(timeout) != std::future_status::ready) {
        runner.detach();  // a hang: the test fails, ctest's time-out ends the process
        return false;
    }
    // The future is ready before the thread has ended; callers compare threadCount() right after
    // this, so the thread is joined first.
    runner.join();
    return true;
}

namespace {

int entriesIn(const char* directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++count;
    return count;
}

}  // namespace

// Linux lists one entry per thread here, the calling one included, so a single-threaded process
// gives 1.
int threadCount() { return entriesIn("/proc/self/task"); }

void ReaderTest::SetUp() {
    ASSERT_TRUE(boardemu::UsbTestbed::inMockEnvironment())
        << "run under LD_PRELOAD=libumockdev-preload.so.0 (ctest does)";
}

void ReaderTest::TearDown() {
    // libusb needs its handles closed before their context goes.
    device.reset();
    context.reset();
}

bool ReaderTest::openBoard(const boardemu::DeviceSetup& setup) {
    board = testbed.addDevice(setup);
    EXPECT_NE(board, boardemu::kNoDevice) << testbed.error();
    if (const auto info = testbed.info(board)) {
        std::error_code ignored;
        // The links in /proc/self/fd show resolved paths, so this one is resolved too. On failure
        // it stays empty, which the check below reports.
        boardNode =
            std::filesystem::canonical(testbed.rootDir() + info->nodePath, ignored).string();
    }
    EXPECT_FALSE(boardNode.empty()) << "the board has no device node";
    // Counted before findBoard opens the node, so tests can expect exactly one more while the
    // device is open.
    nodeDescriptorsWithoutDevice = descriptorsOnBoardNode();
    context = std::make_unique<UsbContext>();
    return context->findBoard(device);
}

bool ReaderTest::waitForPublished(const boardemu::Record& record) {
    // Each successful try is a real copy, so with ReaderPace::OnePerCopy this wait also makes the
    // reader ask again.
    return waitFor([&] { return latest() == record; });
}

std::optional<boardemu::Record> ReaderTest::latest() {
    CallerBuffer buffer;
    if (!device->copyLatest(buffer.data())) {
        EXPECT_TRUE(buffer.untouched()) << "copyLatest wrote and reported no record";
        return std::nullopt;
    }
    boardemu::Record record;
    std::copy_n(buffer.bytes.begin(), record.size(), record.begin());
    // The record was taken from this same buffer, so only the bytes behind it are really tested.
    EXPECT_TRUE(buffer.holdsOnly(record)) << "copyLatest wrote past the record";
    return record;
}

namespace {

bool isRequest(const Event& e) {
    return e.kind == EventKind::Request && e.setup.requestType == 0xC0 && e.setup.request == 123;
}

// Serials of the requests after `since`, and of those that were handed back.
struct RequestState {
    std::vector<std::uint64_t> submitted;
    std::set<std::uint64_t> ended;
};

RequestState requestState(const std::vector<Event>& events, boardemu::Clock::time_point since) {
    RequestState state;
    for (const auto& e : events) {
        // `since` limits only the submissions: an older request answered later lands in `ended`
        // alone and is not looked up.
        if (isRequest(e) && e.time > since) state.submitted.push_back(e.urb);
        if (e.kind == EventKind::Answer) state.ended.insert(e.urb);
    }
    return state;
}

}  // namespace

std::size_t ReaderTest::requestsSince(boardemu::Clock::time_point since) const {
    return requestState(testbed.events().snapshot(), since).submitted.size();
}

bool ReaderTest::waitForEndedRequestsSince(boardemu::Clock::time_point since, std::size_t n,
                                           std::chrono::milliseconds timeout) {
    return testbed.events().waitUntil(
        [&](const std::vector<Event>& events) {
            const auto state = requestState(events, since);
            if (state.submitted.size() < n) return false;
            // `n` must be at least 1, because n - 1 is unsigned. With n = 3 the first two must
            // have ended and the third only shows that the loop went on; with n = 1 the range is
            // empty and one submission is enough.
            return std::all_of(state.submitted.begin(), state.submitted.begin() + (n - 1),
                               [&](std::uint64_t urb) { return state.ended.count(urb) > 0; });
        },
        timeout);
}

bool ReaderTest::waitForPendingRequestSince(boardemu::Clock::time_point since) {
    return testbed.events().waitUntil(
        [&](const std::vector<Event>& events) {
            const auto state = requestState(events, since);
            return std::any_of(state.submitted.begin(), state.submitted.end(),
                               [&](std::uint64_t urb) { return state.ended.count(urb) == 0; });
        },
        kPatience);
}

std::size_t ReaderTest::unansweredRequests() const {
    // A default time point is the clock's epoch, so the whole log counts.
    const auto state = requestState(testbed.events().snapshot(), {});
    return static_cast<std::size_t>(
        std::count_if(state.submitted.begin(), state.submitted.end(),
                      [&](std::uint64_t urb) { return state.ended.count(urb) == 0; }));
}

int ReaderTest::descriptorsOnBoardNode() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) == boardNode) ++count;
    }
    return count;
}

boardemu::Record recordNumber(int n) {
    // n = 3 passes 3.75, -1.5, 3, false and true; the first argument alone already differs for
    // each n.
    return boardemu::formatRecord(n * 1.25, -n * 0.5, n % 7, n % 2 == 0, n % 3 == 0);
}

boardemu::Faults answering(boardemu::AnswerMode mode, std::size_t shortLength) {
    boardemu::Faults faults;
    faults.answer = mode;
    faults.shortLength = shortLength;
    return faults;
}

}  // namespace reader_test
