#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boardemu/usb_testbed.h"
#include "kestova_usb_device.h"
#include "usb_context.h"

// The board library against emulated devices through the real libusb.
// Members go in reverse: the board device, then the context, then the testbed.
class BoardLinkTest : public testing::Test {
protected:
    void TearDown() override {
        board.reset();
        context.reset();
    }

    // Creates the context and runs findBoard with stdout captured.
    bool find() {
        context = std::make_unique<UsbContext>();
        testing::internal::CaptureStdout();
        const bool found = context->findBoard(board);
        output = testing::internal::GetCapturedStdout();
        return found;
    }

    // One poll into `buffer` with stdout captured into `output`.
    void poll(std::uint8_t* buffer) {
        testing::internal::CaptureStdout();
        board->poll(buffer);
        output = testing::internal::GetCapturedStdout();
    }

    boardemu::UsbTestbed testbed;
    std::unique_ptr<UsbContext> context;
    std::unique_ptr<KestovaUsbDevice> board;
    std::string output;  // what the last find or poll printed
};
