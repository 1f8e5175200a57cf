// KestovaUsbDevice::poll against the board's answers, faults and unplug.
#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "board_link_fixture.h"

namespace {

using namespace std::chrono_literals;
using boardemu::AnswerMode;
using boardemu::EventKind;
using boardemu::Faults;

// Compared with the whole output, line end included, so a message printed twice in one poll fails
// too.
const char kDisconnect[] =
    "[KestovaUsbDevice::usbEventHandler] LIBUSB_ERROR_NO_DEVICE || result == LIBUSB_ERROR_OTHER\n";

// Starts each test with one board found and open, and with a buffer whose untouched bytes can be
// recognised.
class BoardPoll : public BoardLinkTest {
protected:
    void SetUp() override {
        id = testbed.addBoard();
        ASSERT_NE(id, boardemu::kNoDevice);
        ASSERT_TRUE(find());
        // '#' does not occur in the records used here, so any that remain mark bytes the poll did
        // not write.
        std::memset(buffer, '#', sizeof buffer);
    }
    std::string received() const { return std::string(buffer, buffer + 26); }
    // Changes the faults of a board that is already open. Leaving out shortLength sets it back to
    // 0.
    void set(AnswerMode mode, std::size_t shortLength = 0) {
        testbed.updateFaults(id, [&](Faults& f) {
            f.answer = mode;
            f.shortLength = shortLength;
        });
    }

    boardemu::DeviceId id = boardemu::kNoDevice;
    std::uint8_t buffer[64];
};

TEST_F(BoardPoll, ReadsTheWholeRecordAndNothingMore) {
    testbed.setRecord(id, boardemu::formatRecord(12.34, -5.6, 7, true, true));
    poll(buffer);
    // Each angle takes seven characters: a sign, three digits, a point and two decimals. So -5.6
    // becomes "-005.60", and the two flags close the 26 characters.
    EXPECT_EQ(received(), "+012.34 -005.60 +007.00 TT");
    // The byte after the record stays as it was: no terminating zero is added, so the buffer must
    // not be used as a C string.
    EXPECT_EQ(buffer[26], '#');
    EXPECT_EQ(output, "");
    const auto events = testbed.events().snapshot();
    ASSERT_EQ(events.back().kind, EventKind::Answer);
    // In USB terms 0xc0 is a vendor request to the device itself with data coming back to the
    // host.
    EXPECT_EQ(events.back().setup.requestType, 0xc0);
    EXPECT_EQ(events.back().setup.request, 123);
    EXPECT_EQ(events.back().setup.length, 26);
}

TEST_F(BoardPoll, ShortAnswerLeavesTheRestOfTheBuffer) {
    set(AnswerMode::Short, 10);
    poll(buffer);
    // The ten bytes that arrived are "+000.00 +0"; the other 16 keep their filling. A short answer
    // is neither reported nor cleared away, so a caller that reuses its buffer sees old bytes
    // behind the new ones.
    EXPECT_EQ(received(), "+000.00 +0################");
    EXPECT_EQ(output, "");
    EXPECT_TRUE(board->isOpen());
}

TEST_F(BoardPoll, LateAnswerWithinTheTimeOutArrives) {
    // 300 ms lies below the poll's time-out of 500 ms, so the answer counts as late but not as
    // missing.
    testbed.updateFaults(id, [](Faults& f) { f.answerDelay = 300ms; });
    poll(buffer);
    EXPECT_EQ(received(), "+000.00 +000.00 +000.00 FF");
    EXPECT_EQ(output, "");
}

TEST_F(BoardPoll, MissingAndStalledAnswersPassSilently) {
    for (AnswerMode mode : {AnswerMode::None, AnswerMode::Stall}) {
        SCOPED_TRACE(static_cast<int>(mode));
        set(mode);
        const auto start = std::chrono::steady_clock::now();
        poll(buffer);
        if (mode == AnswerMode::None) {
            // Gave up after its 500 ms time-out.
            EXPECT_GE(std::chrono::steady_clock::now() - start, 490ms);
            // The request that timed out is withdrawn once. The count covers the whole test, which
            // is why the mode without answers comes first.
            EXPECT_EQ(testbed.events().count(EventKind::Discard), 1u);
        }
        EXPECT_EQ(received(), std::string(26, '#'));
        EXPECT_EQ(output, "");
        EXPECT_TRUE(board->isOpen());
    }
    set(AnswerMode::Normal);
    // The same open device answers again, so neither fault needs a new search or a reopening.
    poll(buffer);
    EXPECT_EQ(received(), "+000.00 +000.00 +000.00 FF");
}

TEST_F(BoardPoll, UnplugPrintsOnceClosesAndLaterPollsDoNothing) {
    poll(buffer);
    ASSERT_TRUE(testbed.unplug(id));
    // The first poll left a record in the buffer. Filling it again lets the last check show that
    // nothing was written after the unplug.
    std::memset(buffer, '#', sizeof buffer);
    poll(buffer);
    EXPECT_EQ(output, kDisconnect);
    EXPECT_FALSE(board->isOpen());
    // Counted after the poll that noticed the unplug, so that only requests of the later polls
    // could raise it.
    const std::size_t requests = testbed.events().count(EventKind::Request);
    for (int i = 0; i < 3; ++i) {
        poll(buffer);
        EXPECT_EQ(output, "");
    }
    EXPECT_EQ(testbed.events().count(EventKind::Request), requests)
        << "a closed device sent requests";
    EXPECT_EQ(received(), std::string(26, '#'));
}

TEST_F(BoardPoll, UnplugDuringAPendingPollIsReportedByThatPoll) {
    testbed.updateFaults(id, [](Faults& f) { f.answerDelay = 300ms; });
    // Waits until the request is on its way, so the unplug falls into the 300 ms before the
    // answer. The limit of 2 s lets the thread end, and the join return, even if no request comes.
    std::thread unplugger([&] {
        if (testbed.events().waitForCount(EventKind::Request, 1, 2s)) testbed.unplug(id);
    });
    poll(buffer);
    unplugger.join();
    EXPECT_EQ(output, kDisconnect);
    EXPECT_FALSE(board->isOpen());
}

}  // namespace
