#pragma once

#include <optional>
#include <string_view>

#include "board_record.h"

// How one request of the background reader ended, as boardcheck counts it.
enum class Outcome {
    Answer,    // a whole record the parser takes
    Short,     // fewer bytes than a record
    TimeOut,   // no answer within the 500 ms time-out
    Stall,     // the board stalled the request
    Rejected,  // a whole record the parser refuses
    Gone,      // the board went away
    Error,     // any other libusb error
};

// The word for an outcome in the capture ("answer", "short", ...), and back.
const char* outcomeName(Outcome outcome);
std::optional<Outcome> outcomeFromName(std::string_view name);

// The outcome of a transfer result (bytes or a LIBUSB_ERROR code) whose
// record, when it was a whole one, the parser took or not.
Outcome classifyResult(int result, bool parsed);

// One request of the reader: what boardcheck measures and captures.
struct Sample {
    double time = 0.0;       // seconds from the start of the run to the request's end
    double latencyMs = 0.0;  // from sending to the end of the transfer
    Outcome outcome = Outcome::Answer;
    int bytes = 0;            // received; 0 when the transfer failed
    bool hasReading = false;  // an answer whose record was copied out
    BoardReading reading;     // valid with hasReading
};
