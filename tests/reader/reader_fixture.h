#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"
#include "kestova_usb_device.h"
#include "usb_context.h"

namespace reader_test {

using namespace std::chrono_literals;

// Generous bounds: they only keep a broken build from hanging, they are not
// speed targets.
inline constexpr auto kPatience = 5s;

// The caller's side of copyLatest and poll: a 64-byte buffer like the game's,
// filled with a marker so that bytes nobody wrote are visible.
struct CallerBuffer {
    static constexpr std::uint8_t kUntouched = 0xA5;
    std::array<std::uint8_t, 64> bytes;
    CallerBuffer() { bytes.fill(kUntouched); }
    std::uint8_t* data() { return bytes.data(); }
    bool untouched() const;
    // True when the first 26 bytes are `record` and the rest is untouched.
    bool holdsOnly(const boardemu::Record& record) const;
};

// Calls `condition` every millisecond until it holds or `timeout` passes.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kPatience);

// Runs `action` on a thread of its own and waits at most `timeout` for it.
// False when it did not end in time (the thread is then left to finish).
bool endsWithin(std::function<void()> action, std::chrono::milliseconds timeout = kPatience);

int threadCount();  // tasks of this process

// One emulated board in a fresh testbed, found and opened the way the game
// does it. Runs in-process: the test binary must run under the umockdev
// preload (ctest sets it).
//
// Teardown order: the device, then the libusb context, then the testbed.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the board described by `setup`, starts libusb and searches for it.
    // False when the search found no usable board.
    bool openBoard(const boardemu::DeviceSetup& setup = {});
    void setFaults(const boardemu::Faults& faults) {
        ASSERT_TRUE(testbed.setFaults(board, faults));
    }
    void setRecord(const boardemu::Record& record) {
        ASSERT_TRUE(testbed.setRecord(board, record));
    }

    // Waits until copyLatest hands out exactly `record`.
    bool waitForPublished(const boardemu::Record& record);
    // What copyLatest hands out now; nothing when it reports no record.
    std::optional<boardemu::Record> latest();

    // Requests submitted after `since`.
    std::size_t requestsSince(boardemu::Clock::time_point since) const;
    // Waits until `n` requests have been submitted after `since` and all but
    // the last have ended (answered, stalled, timed out or cut off).
    bool waitForEndedRequestsSince(boardemu::Clock::time_point since, std::size_t n,
                                   std::chrono::milliseconds timeout = kPatience);
    // Waits until a request is submitted after `since` and has not ended yet.
    bool waitForPendingRequestSince(boardemu::Clock::time_point since);
    // Submitted requests that were never handed back.
    std::size_t unansweredRequests() const;
    // Descriptors of this process open on the board's device node (the
    // emulated board keeps one of its own while it is plugged in).
    int descriptorsOnBoardNode() const;

    boardemu::UsbTestbed testbed;
    boardemu::DeviceId board = boardemu::kNoDevice;
    std::unique_ptr<UsbContext> context;
    std::unique_ptr<KestovaUsbDevice> device;
    std::string boardNode;                 // what the node's path leads to (a pty)
    int nodeDescriptorsWithoutDevice = 0;  // before the device opened it
};

// Distinct well-formed records.
boardemu::Record recordNumber(int n);

// A board that answers every request in `mode`, with no other fault.
boardemu::Faults answering(boardemu::AnswerMode mode, std::size_t shortLength = 0);

}  // namespace reader_test
