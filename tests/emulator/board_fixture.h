#pragma once

#include <libusb.h>

#include <gtest/gtest.h>

#include <memory>

#include "boardemu/usb_testbed.h"
#include "libusb_session.h"

// A testbed with the board, a libusb context and the board opened.
// Declared in this order so that the handle closes and the context ends
// before the testbed goes.
class BoardFixture : public testing::Test {
protected:
    void SetUp() override {
        board = testbed.addBoard();
        ASSERT_NE(board, boardemu::kNoDevice) << testbed.error();
        usb = std::make_unique<LibusbSession>();
        ASSERT_EQ(usb->initResult(), 0);
        handle = openFirst(usb->get(), 0x16c0, 0x05dc);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        if (handle) libusb_close(handle);
        usb.reset();
    }

    // The board's vendor request, synchronous, 500 ms time-out.
    int requestRecord(unsigned char* buffer, std::uint16_t length) {
        return libusb_control_transfer(handle, 0xc0, 123, 0, 0, buffer, length, 500);
    }

    boardemu::UsbTestbed testbed;
    boardemu::DeviceId board = boardemu::kNoDevice;
    std::unique_ptr<LibusbSession> usb;
    libusb_device_handle* handle = nullptr;
};
