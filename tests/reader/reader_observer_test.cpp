// What the reader tells an observer of its requests: one report per request,
// in order, with the transfer's result and its time, a published record
// already to be copied, and the disconnect.

#include <libusb.h>

#include <mutex>
#include <vector>

#include "reader_fixture.h"

namespace reader_test {
namespace {

using boardemu::AnswerMode;

// Collects reports from the reader's thread.
class Reports {
public:
    ReaderRequestObserver observer(KestovaUsbDevice& device) {
        return [this, &device](const ReaderRequest& request) {
            CallerBuffer copy;
            const bool copied = request.result == 26 && device.copyLatest(copy.data());
            std::lock_guard lock(mutex);
            requests.push_back(request);
            if (copied) copies.push_back(copy);
        };
    }
    std::vector<ReaderRequest> taken() {
        std::lock_guard lock(mutex);
        return requests;
    }
    std::vector<CallerBuffer> copied() {
        std::lock_guard lock(mutex);
        return copies;
    }

private:
    std::mutex mutex;
    std::vector<ReaderRequest> requests;
    std::vector<CallerBuffer> copies;
};

TEST_F(ReaderTest, TellsItsObserverOfEveryRequestWithItsResultAndTime) {
    boardemu::DeviceSetup setup;
    setup.faults.glitchEvery = 3;
    setup.faults.glitchMode = AnswerMode::Stall;
    ASSERT_TRUE(openBoard(setup));
    setRecord(recordNumber(4));
    Reports reports;
    device->observeReaderRequests(reports.observer(*device));
    const auto since = boardemu::Clock::now();
    ASSERT_TRUE(device->startReader());
    ASSERT_TRUE(waitFor([&] { return reports.taken().size() >= 6; }));
    device->stopReader();

    const std::vector<ReaderRequest> requests = reports.taken();
    EXPECT_EQ(requests.size(), requestsSince(since));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].result, (i + 1) % 3 == 0 ? LIBUSB_ERROR_PIPE : 26);
        EXPECT_LE(requests[i].sent, requests[i].ended);
        // The reader pauses between requests.
        if (i > 0) {
            EXPECT_GE(requests[i].sent - requests[i - 1].ended, 5ms);
        }
    }
    // The record a report announces is already the one copyLatest hands out.
    ASSERT_FALSE(reports.copied().empty());
    for (const CallerBuffer& copy : reports.copied()) EXPECT_TRUE(copy.holdsOnly(recordNumber(4)));
}

TEST_F(ReaderTest, TellsItsObserverOfTheDisconnectThatEndsIt) {
    ASSERT_TRUE(openBoard());
    Reports reports;
    device->observeReaderRequests(reports.observer(*device));
    ASSERT_TRUE(device->startReader());
    ASSERT_TRUE(waitFor([&] { return !reports.taken().empty(); }));
    ASSERT_TRUE(testbed.unplug(board));
    ASSERT_TRUE(waitFor([&] { return !device->isOpen(); }));
    device->stopReader();
    const std::vector<ReaderRequest> requests = reports.taken();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().result, LIBUSB_ERROR_NO_DEVICE);
}

}  // namespace
}  // namespace reader_test
