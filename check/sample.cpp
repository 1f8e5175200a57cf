/*
 * Maps a transfer result to an Outcome, and outcomes to and from their words. Both name lookups
 * search the one table kNames, so the two directions agree.
 */
#include "sample.h"

#include <libusb.h>

#include <iterator>

#include "board_record.h"

namespace {

struct OutcomeName {
    Outcome outcome;
    const char* name;
};

constexpr OutcomeName kNames[] = {
    {Outcome::Answer, "answer"}, {Outcome::Short, "short"},       {Outcome::TimeOut, "timeout"},
    {Outcome::Stall, "stall"},   {Outcome::Rejected, "rejected"}, {Outcome::Gone, "gone"},
    {Outcome::Error, "error"},
};

}  // namespace

const char* outcomeName(Outcome outcome) {
    for (const OutcomeName& entry : kNames)
        if (entry.outcome == outcome) return entry.name;
    // Reached only by a value that has no entry in kNames.
    return "error";
}

std::optional<Outcome> outcomeFromName(std::string_view name) {
    for (const OutcomeName& entry : kNames)
        if (name == entry.name) return entry.outcome;
    return std::nullopt;
}

Outcome classifyResult(int result, bool parsed) {
    // The only place where parsed matters: it splits whole records, while shorter results and
    // errors ignore it.
    if (result >= static_cast<int>(kBoardRecordLength))
        return parsed ? Outcome::Answer : Outcome::Rejected;
    // Zero bytes count as short too; only negative results are error codes.
    if (result >= 0) return Outcome::Short;
    switch (result) {
        case LIBUSB_ERROR_TIMEOUT: return Outcome::TimeOut;
        case LIBUSB_ERROR_PIPE: return Outcome::Stall;
        case LIBUSB_ERROR_NO_DEVICE:
        case LIBUSB_ERROR_OTHER: return Outcome::Gone;  // both end the reader
        default: return Outcome::Error;
    }
}
