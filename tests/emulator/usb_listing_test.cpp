#include <libusb.h>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"

namespace {

using namespace boardemu;

TEST(Smoke, ListsBoard) {
    ASSERT_TRUE(UsbTestbed::inMockEnvironment());
    UsbTestbed testbed;
    DeviceId board = testbed.addBoard();
    ASSERT_NE(board, kNoDevice) << testbed.error();
    libusb_context* ctx = nullptr;
    ASSERT_EQ(libusb_init(&ctx), 0);
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(ctx, &list);
    ASSERT_EQ(n, 1);
    libusb_device_descriptor d;
    libusb_get_device_descriptor(list[0], &d);
    EXPECT_EQ(d.idVendor, 0x16c0);
    libusb_device_handle* h = nullptr;
    ASSERT_EQ(libusb_open(list[0], &h), 0);
    EXPECT_EQ(libusb_claim_interface(h, 0), 0);
    unsigned char buf[64] = {};
    int r = libusb_control_transfer(h, 0xc0, 123, 0, 0, buf, 26, 500);
    EXPECT_EQ(r, 26);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 26), "+000.00 +000.00 +000.00 FF");
    testbed.updateFaults(board, [](Faults& f) { f.answer = AnswerMode::None; });
    auto t0 = std::chrono::steady_clock::now();
    r = libusb_control_transfer(h, 0xc0, 123, 0, 0, buf, 26, 500);
    EXPECT_EQ(r, LIBUSB_ERROR_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(450));
    testbed.updateFaults(board, [](Faults& f) { f.answer = AnswerMode::Normal; });
    ASSERT_TRUE(testbed.unplug(board));
    r = libusb_control_transfer(h, 0xc0, 123, 0, 0, buf, 26, 500);
    EXPECT_EQ(r, LIBUSB_ERROR_NO_DEVICE);
    libusb_close(h);
    libusb_free_device_list(list, 1);
    libusb_exit(ctx);
    for (auto& e : testbed.events().snapshot()) printf("%s\n", formatEvent(e, testbed.origin()).c_str());
}

}  // namespace
