/*
 * Turns a boardcheck CSV capture into the list of scripted answers that a replay gives, one per
 * recorded request. loadCapture reads a regular file of limited size and passes its text to
 * parseCapture, which checks the header and sends each row through parseRow. The last time and the
 * last good record travel from row to row, so rows have to be parsed in file order. Mistakes come
 * back as an empty result with `error` set; a last row that was cut off is instead dropped and
 * mentioned in `note`.
 */
#include "capture_replay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "boardemu/record.h"
#include "fd_owner.h"

namespace boardsim {
namespace {

using boardemu::AnswerMode;
using boardemu::ScriptedAnswer;

// parseRow picks fields by their position in this list, f[3] being latency_ms, so a changed column
// means changing the indices and kFields too.
constexpr const char* kHeader = "time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire";
constexpr std::size_t kFields = 9;

// Empty fields are kept: "0.5,timeout,0,1000,,,,," has nine fields, the last five empty. Quotes
// have no special meaning.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
}

// Takes the whole text or nothing, and refuses "inf" and "nan", which strtod would accept.
bool number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

bool flag(const std::string& text, bool& value) {
    if (text != "0" && text != "1") return false;
    value = text == "1";
    return true;
}

// One row into `answer`; "" when it is fine, else the reason.
std::string parseRow(const std::vector<std::string>& f, double& lastTime,
                     boardemu::Record& lastRecord, ScriptedAnswer& answer, bool& end) {
    if (f.size() != kFields) return std::to_string(f.size()) + " fields, not 9";
    double time = 0;
    double bytes = 0;
    double latency = 0;
    // Times may repeat but not go back. As lastTime starts at 0, negative times are refused as
    // well.
    if (!number(f[0], time) || time < lastTime || time > 1e7) return "bad time " + f[0];
    if (!number(f[2], bytes) || bytes < 0 || bytes > 26 || bytes != std::floor(bytes))
        return "bad bytes " + f[2];
    if (!number(f[3], latency) || latency < 0 || latency > 3600000) return "bad latency " + f[3];
    lastTime = time;
    // Seconds become whole microseconds: 1.25 gives 1250000.
    answer.at = std::chrono::microseconds(static_cast<long long>(std::llround(time * 1e6)));
    const std::string& outcome = f[1];
    const bool reading =
        !f[4].empty() || !f[5].empty() || !f[6].empty() || !f[7].empty() || !f[8].empty();
    if (outcome != "answer" && reading) return "only an answer carries angles and flags";
    // A request that failed has no angles of its own, so it carries the record of the last answer
    // before it, or the centred one if there was none.
    answer.record = lastRecord;
    if (outcome == "answer") {
        boardemu::RecordFields fields;
        if (!number(f[4], fields.yaw) || !number(f[5], fields.pitch) || !number(f[6], fields.roll))
            return "an answer needs yaw, pitch and roll";
        if (!flag(f[7], fields.shotEnabled) || !flag(f[8], fields.firePressed))
            return "flags are 0 or 1";
        answer.mode = AnswerMode::Normal;
        answer.record = lastRecord = boardemu::formatRecord(fields);
        // Latencies under 2 ms add no delay; longer ones lose their fraction, so 7.9 becomes 7 ms.
        if (latency >= 2.0) answer.delay = std::chrono::milliseconds(static_cast<long>(latency));
    } else if (outcome == "short") {
        answer.mode = AnswerMode::Short;
        answer.shortLength = static_cast<std::size_t>(bytes);
    } else if (outcome == "timeout") {
        answer.mode = AnswerMode::None;
    } else if (outcome == "stall" || outcome == "error") {
        answer.mode = AnswerMode::Stall;
    } else if (outcome == "rejected") {
        answer.mode = AnswerMode::Garbled;
    } else if (outcome == "gone") {
        // The row only marks the end; parseCapture drops this answer.
        end = true;
    } else {
        return "unknown outcome " + outcome;
    }
    // Normal answers got their delay above, and a request that is never answered has nothing to
    // delay.
    if (answer.mode != AnswerMode::Normal && answer.mode != AnswerMode::None && latency >= 2.0)
        answer.delay = std::chrono::milliseconds(static_cast<long>(latency));
    return "";
}

}  // namespace

std::optional<std::vector<ScriptedAnswer>> parseCapture(const std::string& text,
                                                        const std::string& name, std::string& error,
                                                        std::string* note) {
    // Blank lines after the last row are no rows; a last row without its
    // line end was cut short (a run killed while writing it).
    const std::size_t contentEnd = text.find_last_not_of("\r\n") + 1;
    const bool lastLineWhole = contentEnd < text.size();
    std::istringstream lines(text.substr(0, contentEnd));
    std::string line;
    // Counts lines from 1, the header, for the messages. Inside this function it hides the helper
    // number().
    std::size_t number = 0;
    auto refuse = [&](const std::string& reason) {
        error = name + ":" + std::to_string(number) + ": " + reason;
        return std::nullopt;
    };
    ++number;
    if (!std::getline(lines, line) ||
        (line.empty() ? line : line.substr(0, line.find_last_not_of('\r') + 1)) != kHeader)
        return refuse(std::string("not a boardcheck capture (the first line is not \"") + kHeader +
                      "\")");
    std::vector<ScriptedAnswer> script;
    // Each row follows a line end, so the count of line ends is enough room for all rows.
    script.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    double lastTime = 0.0;
    boardemu::Record lastRecord = boardemu::centredRecord();
    // A blank line between rows is not skipped: it has one field and is refused.
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ScriptedAnswer answer;
        bool end = false;
        const std::string reason = parseRow(fieldsOf(line), lastTime, lastRecord, answer, end);
        if (!reason.empty()) {
            // Only a bad row that is both the last line and without a line end counts as cut
            // short. Such a row that still parses is kept like the others.
            const bool cutShort = !lastLineWhole && lines.peek() == std::char_traits<char>::eof();
            if (!cutShort || script.empty()) return refuse(reason);
            if (note)
                *note = name + ":" + std::to_string(number) +
                        ": the last line is cut short; replaying the " +
                        std::to_string(script.size()) +
                        (script.size() == 1 ? " whole row" : " whole rows") + " before it";
            break;
        }
        // Rows after a "gone" are neither read nor checked.
        if (end) break;
        script.push_back(answer);
    }
    // Reached with a header alone, or when the first row is already "gone".
    if (script.empty()) return refuse("no requests to replay");
    return script;
}

std::optional<std::vector<ScriptedAnswer>> loadCapture(const std::string& path, std::string& error,
                                                       std::string* note) {
    auto refuse = [&](const std::string& reason) {
        error = "cannot read " + path + ": " + reason;
        return std::nullopt;
    };
    // Not blocking: a FIFO is refused, not waited on.
    const FdOwner file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return refuse(std::strerror(errno));
    const int fd = file.get();
    struct stat status {};
    // Asks about the open descriptor, not the path, so the checks apply to the very file that is
    // read below.
    if (fstat(fd, &status) != 0) return refuse(std::strerror(errno));
    // A directory can be opened for reading, so it is caught here with the system's own wording.
    if (S_ISDIR(status.st_mode)) return refuse(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode)) return refuse("not a regular file");
    const std::string tooLarge =
        "larger than " + std::to_string(kLargestCapture >> 20) + " MiB, the most a replay takes";
    if (static_cast<std::uintmax_t>(status.st_size) > kLargestCapture) return refuse(tooLarge);
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refuse(std::strerror(errno));
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kLargestCapture) return refuse(tooLarge);  // it grew meanwhile
    }
    // The path serves as the name in messages, as in "run.csv:12: bad time x".
    return parseCapture(text, path, error, note);
}

}  // namespace boardsim
