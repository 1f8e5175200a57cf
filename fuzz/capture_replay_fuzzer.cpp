// libFuzzer target for the captures boardsim --replay reads: a file from
// outside (another machine's boardcheck, or hand-edited). What must hold:
//  - a refused capture says where: "capture:LINE: reason", LINE within the text;
//  - an accepted one answers at least one request, no short answer longer
//    than a record, and only records the game accepts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "board_record.h"
#include "capture_replay.h"

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "capture_replay_fuzzer: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = boardsim::parseCapture(text, "capture", error);
    if (!script) {
        require(error.rfind("capture:", 0) == 0, "a refusal without the file's name");
        const long line = std::strtol(error.c_str() + 8, nullptr, 10);
        long lines = 1;
        for (char c : text) lines += c == '\n';
        require(line >= 1 && line <= lines, "a refusal names a line beyond the text");
        return 0;
    }
    require(!script->empty(), "an accepted capture answers nothing");
    for (const boardemu::ScriptedAnswer& answer : *script) {
        require(answer.shortLength <= 26, "a short answer longer than a record");
        BoardReading reading;
        require(parseBoardRecord(answer.record, reading), "a replayed record the game refuses");
    }
    return 0;
}
