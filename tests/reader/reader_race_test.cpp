// copyLatest on other threads while the reader publishes changing records
// and the board is unplugged. Meant to run under ThreadSanitizer as well.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "reader_fixture.h"

namespace reader_test {
namespace {

using boardemu::Record;

constexpr int kRecords = 8;
constexpr int kConsumers = 2;

// What one consumer saw. The counts are read after the join; `endSeen`
// also while the consumer runs.
struct Copies {
    int records = 0;
    int foreign = 0;                   // copies that are none of the board's records
    std::atomic<bool> endSeen{false};  // copyLatest reported no record after the unplug
};

TEST_F(ReaderTest, CopiesRaceTheReaderAndTheDisconnect) {
    std::vector<Record> records;
    for (int n = 0; n < kRecords; ++n) records.push_back(recordNumber(n));
    ASSERT_TRUE(openBoard());
    setRecord(records[0]);
    ASSERT_TRUE(device->startReader());
    ASSERT_TRUE(waitForPublished(records[0]));

    testing::internal::CaptureStdout();
    std::atomic<bool> unplugged{false};
    std::atomic<bool> quit{false};
    std::vector<Copies> copies(kConsumers);
    std::vector<std::thread> consumers;
    for (auto& seen : copies) {
        consumers.emplace_back([&, &seen = seen] {
            while (!quit) {
                const bool gone = unplugged;  // read before the copy
                CallerBuffer buffer;
                if (device->copyLatest(buffer.data())) {
                    ++seen.records;
                    const bool known =
                        std::any_of(records.begin(), records.end(),
                                    [&](const Record& r) { return buffer.holdsOnly(r); });
                    if (!known) ++seen.foreign;
                } else if (gone) {
                    seen.endSeen = true;
                    return;
                }
                (void)device->isOpen();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }

    // Change the record while the consumers copy: the reader publishes some
    // of them, with copies under way.
    for (int round = 0; round < 3; ++round) {
        for (const auto& record : records) {
            setRecord(record);
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
    }
    ASSERT_TRUE(testbed.unplug(board));
    EXPECT_TRUE(waitFor([&] { return !device->isOpen(); }));
    unplugged = true;
    // Bounded: each consumer ends as soon as it sees the closed device.
    EXPECT_TRUE(waitFor([&] {
        return std::all_of(copies.begin(), copies.end(),
                           [](const Copies& c) { return c.endSeen.load(); });
    }));
    quit = true;
    for (auto& consumer : consumers) consumer.join();
    device->stopReader();

    for (const auto& seen : copies) {
        EXPECT_GT(seen.records, 0);
        EXPECT_EQ(seen.foreign, 0);
        EXPECT_TRUE(seen.endSeen.load());
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[KestovaUsbDevice::usbEventHandler] LIBUSB_ERROR_NO_DEVICE || result == "
              "LIBUSB_ERROR_OTHER\n");
}

}  // namespace
}  // namespace reader_test
