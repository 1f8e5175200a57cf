// The paced reader (ReaderPace::OnePerCopy): one request more for each copy
// of the record it published, so a loop that copies once a frame gets a
// fresh record a frame without ever waiting; stopped while it waits for a
// copy, it ends at once.

#include <thread>

#include "reader_fixture.h"

namespace reader_test {
namespace {

using boardemu::Clock;

TEST_F(ReaderTest, APacedReaderAsksOnceMoreForEachCopy) {
    ASSERT_TRUE(openBoard());
    setRecord(recordNumber(1));
    ASSERT_TRUE(device->startReader(ReaderPace::OnePerCopy));
    ASSERT_TRUE(waitForPublished(recordNumber(1)));
    // That copy asked for one more; once it is answered, nobody copies, and
    // the board is not asked again (a continuous reader would have asked
    // about twenty times meanwhile).
    std::this_thread::sleep_for(50ms);
    const auto idle = Clock::now();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(requestsSince(idle), 0u);

    // Each copy brings the next request, and a changed record with it.
    setRecord(recordNumber(2));
    const auto copying = Clock::now();
    CallerBuffer buffer;
    for (int copy = 1; copy <= 3; ++copy) {
        ASSERT_TRUE(device->copyLatest(buffer.data()));
        ASSERT_TRUE(waitForEndedRequestsSince(copying, static_cast<std::size_t>(copy)));
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(requestsSince(copying), static_cast<std::size_t>(copy)) << "copy " << copy;
    }
    EXPECT_EQ(latest(), recordNumber(2));
}

TEST_F(ReaderTest, APacedReaderWaitingForACopyStopsAtOnceAndLeavesNoThread) {
    ASSERT_TRUE(openBoard());
    const int threadsBefore = threadCount();
    ASSERT_TRUE(device->startReader(ReaderPace::OnePerCopy));
    ASSERT_TRUE(waitFor([&] { return latest().has_value(); }));
    std::this_thread::sleep_for(50ms);  // it waits for the next copy
    EXPECT_TRUE(endsWithin([&] { device->stopReader(); }, 1s));
    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_EQ(unansweredRequests(), 0u);
    // Started again, it reads again.
    setRecord(recordNumber(5));
    ASSERT_TRUE(device->startReader(ReaderPace::OnePerCopy));
    EXPECT_TRUE(waitForPublished(recordNumber(5)));
}

}  // namespace
}  // namespace reader_test
