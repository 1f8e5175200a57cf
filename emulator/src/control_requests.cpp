/*
 * Decodes the setup packet of a USB control transfer and works out the board's answer: the current
 * record, possibly altered by the answer mode, or a stall. parseSetup yields the fields,
 * answerControlRequest looks them up in a table of routes, and the matching route builds the data
 * before the mode is applied. Nothing is kept between calls.
 */
#include "boardemu/control_requests.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace boardemu {
namespace {

// The host's length is an upper limit: a 10-byte record gives 4 bytes for length 4 and 10 bytes
// for length 64.
std::vector<std::uint8_t> answerRecord(const SetupPacket& setup, const Record& record) {
    const std::size_t length = std::min<std::size_t>(setup.length, record.size());
    return std::vector<std::uint8_t>(record.begin(),
                                     record.begin() + static_cast<std::ptrdiff_t>(length));
}

// The requests a board answers; a request matches on all four fields.
struct RequestRoute {
    std::uint8_t requestType;
    std::uint8_t request;
    std::uint16_t value;
    std::uint16_t index;
    std::vector<std::uint8_t> (*answer)(const SetupPacket&, const Record&);
};

constexpr RequestRoute kBoardRequests[] = {
    {0xc0, 123, 0, 0, &answerRecord},  // IN | vendor | device: the current record
};

}  // namespace

// Repeats the values of the route in kBoardRequests, so the two have to change together.
bool isRecordRequest(const SetupPacket& setup) {
    return setup.requestType == 0xc0 && setup.request == 123 && setup.value == 0 &&
           setup.index == 0;
}

SetupPacket parseSetup(const std::uint8_t* bytes) {
    // The words are little-endian: bytes 0x34 0x12 give 0x1234. The last one ends at bytes[7], so
    // the caller must supply eight bytes.
    auto word = [&](int at) {
        return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    };
    return SetupPacket{bytes[0], bytes[1], word(2), word(4), word(6)};
}

UrbOutcome answerControlRequest(const SetupPacket& setup, bool answersRecord, const Record& record,
                                AnswerMode mode, std::size_t shortLength) {
    const RequestRoute* route = nullptr;
    if (answersRecord) {
        auto found = std::find_if(
            std::begin(kBoardRequests), std::end(kBoardRequests), [&](const RequestRoute& r) {
                return r.requestType == setup.requestType && r.request == setup.request &&
                       r.value == setup.value && r.index == setup.index;
            });
        if (found != std::end(kBoardRequests)) route = found;
    }
    if (!route || mode == AnswerMode::Stall) return UrbOutcome{-EPIPE, {}};

    UrbOutcome outcome{0, route->answer(setup, record)};
    if (mode == AnswerMode::Garbled && !outcome.data.empty()) outcome.data[0] = '?';
    // Only ever shortens; an answer of shortLength bytes or fewer goes out whole.
    if (mode == AnswerMode::Short && outcome.data.size() > shortLength)
        outcome.data.resize(shortLength);
    return outcome;
}

}  // namespace boardemu
