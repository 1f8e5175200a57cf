// Unplugging and plugging the board in again, as libusb sees it.
#include <atomic>
#include <chrono>
#include <future>
#include <set>

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using namespace std::chrono_literals;
using boardemu::EventKind;
using boardemu::Faults;

using BoardUnplug = BoardFixture;

TEST_F(BoardUnplug, EndsAPendingRequestAndEveryLaterOneWithNoDevice) {
    // Late answers keep the request pending while the board goes.
    testbed.updateFaults(board, [](Faults& f) { f.answerDelay = 300ms; });
    std::future<int> pending = std::async(std::launch::async, [&] {
        unsigned char buffer[26];
        return requestRecord(buffer, 26);
    });
    ASSERT_TRUE(testbed.events().waitForCount(EventKind::Request, 1, 2s));
    ASSERT_TRUE(testbed.unplug(board));
    EXPECT_EQ(pending.get(), LIBUSB_ERROR_NO_DEVICE);

    unsigned char buffer[26];
    EXPECT_EQ(requestRecord(buffer, 26), LIBUSB_ERROR_NO_DEVICE);
    EXPECT_FALSE(testbed.info(board)->plugged);
    // The answer that never came is in the log as shut down.
    const auto events = testbed.events().snapshot();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const boardemu::Event& e) {
        return e.kind == EventKind::Answer && e.status == -ESHUTDOWN;
    }));
}

TEST_F(BoardUnplug, EndsAPendingAsynchronousTransferWithNoDevice) {
    testbed.updateFaults(board, [](Faults& f) { f.answer = boardemu::AnswerMode::None; });
    unsigned char buffer[8 + 8];
    libusb_fill_control_setup(buffer, 0xc0, 123, 0, 0, 8);
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    std::atomic<bool> done{false};
    libusb_fill_control_transfer(
        transfer, handle, buffer,
        [](libusb_transfer* t) { static_cast<std::atomic<bool>*>(t->user_data)->store(true); },
        &done, 0);
    ASSERT_EQ(libusb_submit_transfer(transfer), 0);
    ASSERT_TRUE(testbed.events().waitForCount(EventKind::Request, 1, 2s));
    ASSERT_TRUE(testbed.unplug(board));
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        timeval step{0, 100000};
        libusb_handle_events_timeout_completed(usb->get(), &step, nullptr);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(transfer->status, LIBUSB_TRANSFER_NO_DEVICE);
    libusb_free_transfer(transfer);
}

TEST_F(BoardUnplug, ThenPlugGivesANewDeviceNumberThatWorks) {
    const int before = testbed.info(board)->deviceNumber;
    ASSERT_TRUE(testbed.unplug(board));
    EXPECT_FALSE(testbed.unplug(board));
    ASSERT_TRUE(testbed.plug(board));
    EXPECT_FALSE(testbed.plug(board));
    const int after = testbed.info(board)->deviceNumber;
    EXPECT_NE(after, before);

    const std::vector<ListedDevice> listed = listDevices(usb->get());
    ASSERT_EQ(listed.size(), 1u) << describe(listed);
    EXPECT_EQ(listed[0].address, after);
    libusb_device_handle* again = openFirst(usb->get(), 0x16c0, 0x05dc);
    ASSERT_NE(again, nullptr);
    unsigned char buffer[26];
    EXPECT_EQ(libusb_control_transfer(again, 0xc0, 123, 0, 0, buffer, 26, 500), 26);
    libusb_close(again);
}

// As on Linux, a bus hands out the numbers after the last one given, 2 to
// 127 (1 is the root hub's), and then the freed ones again; a plugged
// device keeps its number.
TEST_F(BoardUnplug, AndPlugAgainAndAgainReusesFreedDeviceNumbers) {
    boardemu::DeviceSetup other;
    other.vendorId = 0x1234;
    other.productId = 0x5678;
    other.portPath = {2};
    const boardemu::DeviceId keeper = testbed.addDevice(other);
    ASSERT_NE(keeper, boardemu::kNoDevice) << testbed.error();
    const int kept = testbed.info(keeper)->deviceNumber;

    std::set<int> given;
    int previous = testbed.info(board)->deviceNumber;
    for (int plug = 1; plug <= 300; ++plug) {
        ASSERT_TRUE(testbed.unplug(board)) << testbed.error();
        ASSERT_TRUE(testbed.plug(board)) << "plug " << plug << ": " << testbed.error();
        const int number = testbed.info(board)->deviceNumber;
        ASSERT_NE(number, previous) << "plug " << plug;
        ASSERT_NE(number, kept) << "plug " << plug;
        ASSERT_GE(number, 2);
        ASSERT_LE(number, 127);
        given.insert(number);
        previous = number;
    }
    EXPECT_EQ(given.size(), 125u);  // every number but the root hub's and the keeper's

    libusb_device_handle* again = openFirst(usb->get(), 0x16c0, 0x05dc);
    ASSERT_NE(again, nullptr);
    unsigned char buffer[26];
    EXPECT_EQ(libusb_control_transfer(again, 0xc0, 123, 0, 0, buffer, 26, 500), 26);
    libusb_close(again);
}

// The test process runs under the preload, so the uevents reach its libusb.
TEST(BoardHotplug, ReportsLeavingAndArriving) {
    boardemu::UsbTestbed testbed;
    const boardemu::DeviceId board = testbed.addBoard();
    LibusbSession usb;
    ASSERT_TRUE(libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG));
    std::atomic<int> arrived{0};
    std::atomic<int> left{0};
    struct Counts {
        std::atomic<int>* arrived;
        std::atomic<int>* left;
    } counts{&arrived, &left};
    libusb_hotplug_callback_handle callback;
    ASSERT_EQ(libusb_hotplug_register_callback(
                  usb.get(),
                  static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                    LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                  LIBUSB_HOTPLUG_NO_FLAGS, 0x16c0, 0x05dc, LIBUSB_HOTPLUG_MATCH_ANY,
                  [](libusb_context*, libusb_device*, libusb_hotplug_event event, void* data) {
                      auto* c = static_cast<Counts*>(data);
                      ++*(event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? c->arrived : c->left);
                      return 0;
                  },
                  &counts, &callback),
              0);
    auto waitFor = [&](std::atomic<int>& count) {
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (count == 0 && std::chrono::steady_clock::now() < deadline) {
            timeval step{0, 50000};
            libusb_handle_events_timeout_completed(usb.get(), &step, nullptr);
        }
        return count.load();
    };
    ASSERT_TRUE(testbed.unplug(board));
    EXPECT_EQ(waitFor(left), 1);
    ASSERT_TRUE(testbed.plug(board));
    EXPECT_EQ(waitFor(arrived), 1);
    libusb_hotplug_deregister_callback(usb.get(), callback);
}

}  // namespace
