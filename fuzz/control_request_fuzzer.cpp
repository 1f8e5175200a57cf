// libFuzzer target for the emulated board's answer to a control request:
// the 8-byte setup packet comes from the program under test (the start of
// the URB buffer it submits), so any bytes must give a sane answer.
//
// Input layout: 8 setup bytes, then one byte each for the answer mode,
// the short length and whether the device is a board, then the record
// (padded with spaces to 26 bytes).
//
// What the answer must keep to: it is a stall (-EPIPE, no data) or a success;
// a success only for the board's own vendor request; its data is a prefix of
// the record and never longer than wLength (the program's buffer) nor, for
// a short answer, than the short length.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "boardemu/control_requests.h"

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "control_request_fuzzer: %s\n", what);
        std::abort();
    }
}

constexpr std::size_t kHeaderLength = 11;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderLength) return 0;
    const boardemu::SetupPacket setup = boardemu::parseSetup(data);
    require(setup.requestType == data[0] && setup.request == data[1], "setup bytes 0 and 1");
    require(setup.length == (data[6] | data[7] << 8), "wLength is little-endian");

    const auto mode = static_cast<boardemu::AnswerMode>(data[8] % 4);
    const std::size_t shortLength = data[9];
    const bool answersRecord = data[10] & 1;
    boardemu::Record record;
    record.fill(' ');
    std::copy_n(data + kHeaderLength, std::min(size - kHeaderLength, record.size()),
                record.begin());

    const boardemu::UrbOutcome outcome =
        boardemu::answerControlRequest(setup, answersRecord, record, mode, shortLength);

    const bool vendorRequest =
        setup.requestType == 0xc0 && setup.request == 123 && setup.value == 0 && setup.index == 0;
    if (outcome.status != 0) {
        require(outcome.status == -EPIPE, "a failed answer is a stall");
        require(outcome.data.empty(), "a stall carries no data");
        return 0;
    }
    require(answersRecord && vendorRequest, "only the board's vendor request is answered");
    require(mode != boardemu::AnswerMode::Stall, "stall mode answered");
    require(outcome.data.size() <= setup.length, "more data than wLength");
    require(outcome.data.size() <= record.size(), "more data than a record");
    if (mode == boardemu::AnswerMode::Short)
        require(outcome.data.size() <= shortLength, "a short answer longer than asked");
    else
        require(outcome.data.size() == std::min<std::size_t>(setup.length, record.size()),
                "a normal answer is the record cut to wLength");
    require(std::equal(outcome.data.begin(), outcome.data.end(), record.begin()),
            "the answer is not the record's start");
    return 0;
}
