// The board's side of the conversation as libusb sees it: the vendor
// request, the answer modes, the claim and driver faults, the open faults.
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "boardemu/usb_testbed.h"
#include "libusb_session.h"

namespace {

using namespace std::chrono_literals;
using boardemu::AnswerMode;
using boardemu::EventKind;
using boardemu::Faults;

std::string text(const unsigned char* bytes, int length) {
    return length > 0
               ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length))
               : "";
}

using BoardRequests = BoardFixture;

TEST_F(BoardRequests, AnswerTheCurrentRecordCutToTheRequestedLength) {
    const boardemu::Record record = boardemu::formatRecord(-12.5, 3.25, 180, true, false);
    ASSERT_EQ(boardemu::recordText(record), "-012.50 +003.25 +180.00 TF");
    testbed.setRecord(board, record);
    for (std::uint16_t length : {26, 8, 64, 1}) {
        SCOPED_TRACE(length);
        unsigned char buffer[64] = {};
        const int received = requestRecord(buffer, length);
        EXPECT_EQ(received, std::min<int>(length, 26));
        EXPECT_EQ(text(buffer, received),
                  boardemu::recordText(record).substr(0, std::min<std::size_t>(length, 26)));
    }
    // The log says what each request was answered.
    const auto events = testbed.events().snapshot();
    const auto answer = std::find_if(events.begin(), events.end(),
                                     [](const auto& e) { return e.kind == EventKind::Answer; });
    ASSERT_NE(answer, events.end());
    EXPECT_EQ(answer->setup.length, 26);
    EXPECT_EQ(std::string(answer->data.begin(), answer->data.end()), boardemu::recordText(record));
}

struct AnswerCase {
    const char* name;
    AnswerMode mode;
    std::size_t shortLength;
    int result;  // of libusb_control_transfer for wLength 26
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class BoardAnswerModes : public BoardFixture, public testing::WithParamInterface<AnswerCase> {};

TEST_P(BoardAnswerModes, GiveLibusbTheMatchingResult) {
    testbed.updateFaults(board, [](Faults& f) {
        f.answer = GetParam().mode;
        f.shortLength = GetParam().shortLength;
    });
    unsigned char buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(requestRecord(buffer, 26), GetParam().result);
    if (GetParam().result >= 0) {
        // What did not arrive keeps the caller's bytes.
        const auto received = static_cast<std::size_t>(GetParam().result);
        EXPECT_EQ(text(buffer, 26), std::string("+000.00 +000.00 +000.00 FF").substr(0, received) +
                                        std::string(26 - received, '#'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BoardAnswerModes,
    testing::Values(AnswerCase{"Normal", AnswerMode::Normal, 0, 26},
                    AnswerCase{"Short", AnswerMode::Short, 5, 5},
                    AnswerCase{"ShortOfNothing", AnswerMode::Short, 0, 0},
                    AnswerCase{"Stall", AnswerMode::Stall, 0, LIBUSB_ERROR_PIPE},
                    AnswerCase{"None", AnswerMode::None, 0, LIBUSB_ERROR_TIMEOUT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardRequests, ThatTimeOutAreDiscardedAndHandedBackCancelled) {
    testbed.updateFaults(board, [](Faults& f) { f.answer = AnswerMode::None; });
    unsigned char buffer[26];
    ASSERT_EQ(requestRecord(buffer, 26), LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(testbed.events().count(EventKind::Discard), 1u);
    const auto events = testbed.events().snapshot();
    ASSERT_EQ(events.back().kind, EventKind::Answer);
    EXPECT_EQ(events.back().status, -ENOENT);
    // The board answers again once told to.
    testbed.updateFaults(board, [](Faults& f) { f.answer = AnswerMode::Normal; });
    EXPECT_EQ(requestRecord(buffer, 26), 26);
}

TEST_F(BoardRequests, OtherThanTheVendorRecordRequestStall) {
    struct Request {
        std::uint8_t type, request;
        std::uint16_t value, index;
    };
    for (const Request& r :
         {Request{0xc0, 124, 0, 0}, Request{0xc0, 123, 1, 0}, Request{0xc0, 123, 0, 1},
          Request{0xc1, 123, 0, 0}, Request{0x80, 6, 0x0100, 0}, Request{0x40, 123, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << std::hex << int(r.type) << " " << std::dec
                                        << int(r.request) << " " << r.value << " " << r.index);
        unsigned char buffer[26] = {};
        EXPECT_EQ(
            libusb_control_transfer(handle, r.type, r.request, r.value, r.index, buffer, 8, 500),
            LIBUSB_ERROR_PIPE);
    }
}

TEST_F(BoardRequests, ComeLateWithADelay) {
    testbed.updateFaults(board, [](Faults& f) { f.answerDelay = 200ms; });
    unsigned char buffer[26];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(requestRecord(buffer, 26), 26);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
}

// Two boards; the first listed is late. Its pending answer must not hold
// up the other: the late board answers from a timer, not by sleeping.
TEST(UsbTimers, ALateBoardDoesNotHoldUpAnother) {
    boardemu::UsbTestbed testbed;
    const boardemu::DeviceId early = testbed.addBoard();
    boardemu::DeviceSetup setup;
    setup.portPath = {2};
    setup.faults.answerDelay = 300ms;
    const boardemu::DeviceId late = testbed.addDevice(setup);
    ASSERT_NE(late, boardemu::kNoDevice);
    LibusbSession usb;
    DeviceList list(usb.get());
    ASSERT_EQ(list.size(), 2);
    libusb_device_handle* lateHandle = nullptr;
    libusb_device_handle* earlyHandle = nullptr;
    ASSERT_EQ(libusb_open(list[0], &lateHandle), 0);  // port 2 comes first
    ASSERT_EQ(libusb_open(list[1], &earlyHandle), 0);

    unsigned char lateBuffer[8 + 26];
    libusb_fill_control_setup(lateBuffer, 0xc0, 123, 0, 0, 26);
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    bool done = false;
    libusb_fill_control_transfer(
        transfer, lateHandle, lateBuffer,
        [](libusb_transfer* t) { *static_cast<bool*>(t->user_data) = true; }, &done, 2000);
    ASSERT_EQ(libusb_submit_transfer(transfer), 0);
    ASSERT_TRUE(testbed.events().waitForCount(EventKind::Request, 1, 2s, late));

    unsigned char buffer[26];
    EXPECT_EQ(libusb_control_transfer(earlyHandle, 0xc0, 123, 0, 0, buffer, 26, 500), 26);
    EXPECT_EQ(testbed.events().count(EventKind::Answer, late), 0u)
        << "the early board waited for the late one";

    while (!done) libusb_handle_events(usb.get());
    EXPECT_EQ(transfer->status, LIBUSB_TRANSFER_COMPLETED);
    EXPECT_EQ(transfer->actual_length, 26);
    libusb_free_transfer(transfer);
    libusb_close(lateHandle);
    libusb_close(earlyHandle);
    (void)early;
}

struct DriverCase {
    const char* name;
    Faults faults;
    int claim;   // libusb_claim_interface(0), tried first
    int active;  // libusb_kernel_driver_active(0) after it
    int detach;  // libusb_detach_kernel_driver(0) after that
};

void PrintTo(const DriverCase& c, std::ostream* out) { *out << c.name; }

enum Switch : unsigned { kDriverBound = 1, kClaimRefused = 2, kQueryFails = 4, kDetachFails = 8 };

Faults faults(unsigned switches) {
    Faults f;
    if (switches & kDriverBound) f.kernelDriver = "usbhid";
    f.claimRefused = switches & kClaimRefused;
    f.driverQueryFails = switches & kQueryFails;
    f.detachFails = switches & kDetachFails;
    return f;
}

class BoardDrivers : public BoardFixture, public testing::WithParamInterface<DriverCase> {};

TEST_P(BoardDrivers, AnswerClaimQueryAndDetachAsAKernelWould) {
    testbed.setFaults(board, GetParam().faults);
    EXPECT_EQ(libusb_claim_interface(handle, 0), GetParam().claim);
    EXPECT_EQ(libusb_kernel_driver_active(handle, 0), GetParam().active);
    EXPECT_EQ(libusb_detach_kernel_driver(handle, 0), GetParam().detach);
    EXPECT_EQ(testbed.events().count(EventKind::Claim), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BoardDrivers,
    testing::Values(
        DriverCase{"Plain", faults(0), 0, 0, LIBUSB_ERROR_NOT_FOUND},
        // A claimed interface belongs to usbfs, which libusb does not count as a kernel driver.
        DriverCase{"DriverBoundClaimOk", faults(kDriverBound), 0, 0, LIBUSB_ERROR_NOT_FOUND},
        DriverCase{"ClaimRefusedNoDriver", faults(kClaimRefused), LIBUSB_ERROR_BUSY, 0,
                   LIBUSB_ERROR_NOT_FOUND},
        DriverCase{"ClaimRefusedDriverBound", faults(kClaimRefused | kDriverBound),
                   LIBUSB_ERROR_BUSY, 1, 0},
        DriverCase{"DriverQueryFails", faults(kClaimRefused | kDriverBound | kQueryFails),
                   LIBUSB_ERROR_BUSY, LIBUSB_ERROR_OTHER, 0},
        DriverCase{"DetachFails", faults(kClaimRefused | kDriverBound | kDetachFails),
                   LIBUSB_ERROR_BUSY, 1, LIBUSB_ERROR_OTHER}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardRequests, DetachUnbindsTheDriverUntilThePlugAfter) {
    testbed.setFaults(board, faults(kClaimRefused | kDriverBound));
    ASSERT_EQ(libusb_kernel_driver_active(handle, 0), 1);
    ASSERT_EQ(libusb_detach_kernel_driver(handle, 0), 0);
    EXPECT_EQ(libusb_kernel_driver_active(handle, 0), 0);
    EXPECT_EQ(testbed.events().count(EventKind::Detach), 1u);
}

struct OpenCase {
    const char* name;
    boardemu::NodeKind node;
    int result;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class BoardNodes : public testing::TestWithParam<OpenCase> {};

TEST_P(BoardNodes, DecideWhatLibusbOpenAnswers) {
    boardemu::UsbTestbed testbed;
    boardemu::DeviceSetup setup;
    setup.node = GetParam().node;
    ASSERT_NE(testbed.addDevice(setup), boardemu::kNoDevice) << testbed.error();
    LibusbSession usb;
    int result = 1;
    libusb_device_handle* handle = openFirst(usb.get(), 0x16c0, 0x05dc, &result);
    EXPECT_EQ(result, GetParam().result);
    if (handle) libusb_close(handle);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoardNodes,
                         testing::Values(OpenCase{"Normal", boardemu::NodeKind::Normal, 0},
                                         OpenCase{"Missing", boardemu::NodeKind::Missing,
                                                  LIBUSB_ERROR_NO_DEVICE},
                                         OpenCase{"AccessDenied", boardemu::NodeKind::AccessDenied,
                                                  LIBUSB_ERROR_ACCESS}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoardNodeSwitch, ChangesWhatLaterOpensFindAndCountsOnlyRealOpens) {
    boardemu::UsbTestbed testbed;
    const boardemu::DeviceId board = testbed.addBoard();
    struct Step {
        boardemu::NodeKind node;
        int result;
    };
    for (const Step& step : {Step{boardemu::NodeKind::AccessDenied, LIBUSB_ERROR_ACCESS},
                             Step{boardemu::NodeKind::Missing, LIBUSB_ERROR_NO_DEVICE},
                             Step{boardemu::NodeKind::Normal, 0}}) {
        ASSERT_TRUE(testbed.setNode(board, step.node));
        // A context of its own: libusb drops a device whose node it found missing.
        LibusbSession usb;
        int result = 1;
        libusb_device_handle* handle = openFirst(usb.get(), 0x16c0, 0x05dc, &result);
        EXPECT_EQ(result, step.result);
        if (!handle) continue;
        unsigned char buffer[26];
        EXPECT_EQ(libusb_control_transfer(handle, 0xc0, 123, 0, 0, buffer, 26, 500), 26);
        libusb_close(handle);
    }
    EXPECT_EQ(testbed.events().count(EventKind::Opened), 1u)
        << "a failed open was logged as an open";
}

}  // namespace
