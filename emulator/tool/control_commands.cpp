/*
 * Turns one line of text into a change on one device of a running testbed. `run` trims the line,
 * takes off an optional device prefix, splits off the first word and looks it up in `kCommands`,
 * whose row gives the argument counts and the handler. The handlers act on `devices_[current_]`:
 * by a new record, a change of its faults, or the node and plug calls. An empty answer means done;
 * other text is the reason for a refusal. What lasts from line to line here is `current_` and the
 * record fields kept per device in `fields_`.
 */
#include "control_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "sensor_words.h"

namespace boardsim {
namespace {

// The whole text must be a number: "12x" leaves `end` at the x and is refused. Empty text needs
// its own test, since `end` then already points at the terminator. `value` is written even on
// refusal, so callers that must keep an old value parse into a local.
bool parseDouble(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // "nan" and "inf" parse too, but no board reports them.
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

// Base 10 throughout, so "010" is ten. Zero passes, and a number too large for a long arrives as
// the largest long, so callers that need a range test both ends themselves.
bool parseCount(const std::string& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= 0;
}

// "on"/"off" style switches.
bool parseSwitch(const std::string& text, const char* yes, const char* no, bool& value) {
    // `value` is assigned only when a word matches. `fire` and `shot` depend on that: they pass
    // the stored field itself, which must survive a misspelt word.
    if (text == yes) return value = true, true;
    if (text == no) return value = false, true;
    return false;
}

}  // namespace

// One row of the command table. The handlers share one signature so that `run` can call whichever
// row matches; `rest` is the text after the name with its spacing kept, for a handler that cannot
// work from split words.
struct ControlCommands::Command {
    const char* name;
    std::size_t minArguments;
    std::size_t maxArguments;
    std::string (ControlCommands::*run)(const Arguments&, std::string_view rest);
};

// Handlers index their arguments without looking at the size, so the minimum here must cover what
// they read: `aim` reads two, hence 2. "record" allows up to 99 words because spaces may be part
// of its bytes; its handler judges the length instead.
const ControlCommands::Command ControlCommands::kCommands[] = {
    {"record", 0, 99, &ControlCommands::record},
    {"aim", 2, 3, &ControlCommands::aim},
    {"fire", 1, 1, &ControlCommands::fire},
    {"shot", 1, 1, &ControlCommands::shot},
    {"delay", 1, 1, &ControlCommands::delay},
    {"answer", 1, 2, &ControlCommands::answer},
    {"claim", 1, 1, &ControlCommands::claim},
    {"driver", 1, 1, &ControlCommands::driver},
    {"driver-query", 1, 1, &ControlCommands::driverQuery},
    {"detach", 1, 1, &ControlCommands::detach},
    {"node", 1, 1, &ControlCommands::node},
    {"unplug", 0, 0, &ControlCommands::unplug},
    {"plug", 0, 0, &ControlCommands::plug},
    {"device", 1, 1, &ControlCommands::device},
    {"noise", 1, 3, &ControlCommands::noise},
    {"drift", 1, 3, &ControlCommands::drift},
    {"glitch", 1, 3, &ControlCommands::glitch},
    {"bounce", 2, 2, &ControlCommands::bounce},
};

// `fields_` gets one entry per device in the order of `devices_`, so `current_` indexes both. A
// device without a readable record starts from default fields. The list must not be empty, because
// handlers use `devices_[current_]` without a test.
ControlCommands::ControlCommands(boardemu::UsbTestbed& testbed,
                                 std::vector<boardemu::DeviceId> devices)
    : testbed_(testbed), devices_(std::move(devices)) {
    // "aim", "fire" and "shot" change only their part of the record each
    // device starts with.
    for (boardemu::DeviceId device : devices_) {
        const std::optional<boardemu::Record> record = testbed_.record(device);
        const std::optional<boardemu::RecordFields> fields =
            record ? boardemu::parseRecord(*record) : std::nullopt;
        fields_.push_back(fields.value_or(boardemu::RecordFields{}));
    }
}

std::string ControlCommands::run(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() == '#') return "";
    // "N: COMMAND": for device N alone; the current device stays.
    if (const std::size_t colon = line.find(':');
        colon != std::string_view::npos && colon > 0 &&
        std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        // Only digits before the first colon lead here, so a colon inside some other command's
        // text is not taken for a prefix. The range test comes before the subtraction below, which
        // would turn 0 into an index outside the list.
        long number = 0;
        if (!parseCount(std::string(line.substr(0, colon)), number) || number < 1 ||
            static_cast<std::size_t>(number) > devices_.size())
            return "a device prefix takes a number from 1 to " + std::to_string(devices_.size());
        // "2:" alone would do nothing without a word, as an empty line does.
        if (line.substr(colon + 1).find_first_not_of(" \r") == std::string_view::npos)
            return "a device prefix takes a command after it (\"2: fire on\")";
        // The nested `run` sees the prefixed device as the current one, and the old one is put
        // back whether or not the command was refused. With device 1 current, "2: fire on" moves
        // `current_` from 0 to 1 and back to 0. A "device" command behind a prefix is undone the
        // same way.
        const std::size_t current = current_;
        current_ = static_cast<std::size_t>(number - 1);
        const std::string refused = run(line.substr(colon + 1));
        current_ = current;
        return refused;
    }
    // Only the first space separates name and rest, so further spaces stay in `rest` for `record`.
    // Without a space the whole line is the name.
    const std::size_t space = line.find(' ');
    const std::string name(line.substr(0, space));
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    Arguments args;
    std::istringstream words{std::string(rest)};
    for (std::string word; words >> word;) args.push_back(word);

    for (const Command& command : kCommands) {
        if (name != command.name) continue;
        // Checked before the call, so a handler can count on the arguments its row promises.
        if (args.size() < command.minArguments || args.size() > command.maxArguments)
            return "wrong number of arguments for " + name;
        return (this->*command.run)(args, rest);
    }
    return "unknown command " + name;
}

// Takes `rest`, not the words, since splitting would lose the exact spacing. `fields_` is left
// alone, so the next "aim", "fire" or "shot" replaces these bytes with a record built from the
// older fields.
std::string ControlCommands::record(const Arguments&, std::string_view rest) {
    auto bytes = boardemu::recordFromText(rest);
    if (!bytes) return "a record has exactly 26 bytes, not " + std::to_string(rest.size());
    testbed_.setRecord(devices_[current_], *bytes);
    return "";
}

// All numbers go into locals first, so a bad one, as in "aim 10 x", changes nothing. Roll is
// optional and keeps its last value: after "aim 10 5 3", "aim 20 5" gives yaw 20, pitch 5, roll 3.
std::string ControlCommands::aim(const Arguments& args, std::string_view) {
    boardemu::RecordFields& fields = fields_[current_];
    double yaw = 0;
    double pitch = 0;
    double roll = fields.roll;
    if (!parseDouble(args[0], yaw) || !parseDouble(args[1], pitch) ||
        (args.size() == 3 && !parseDouble(args[2], roll)))
        return "aim takes numbers";
    fields.yaw = yaw;
    fields.pitch = pitch;
    fields.roll = roll;
    return updateRecord();
}

std::string ControlCommands::fire(const Arguments& args, std::string_view) {
    if (!parseSwitch(args[0], "on", "off", fields_[current_].firePressed))
        return "fire on or fire off";
    return updateRecord();
}

std::string ControlCommands::shot(const Arguments& args, std::string_view) {
    if (!parseSwitch(args[0], "on", "off", fields_[current_].shotEnabled))
        return "shot on or shot off";
    return updateRecord();
}

// Formats the whole record from the current device's fields, so the parts a command did not name
// go out again unchanged. It answers the empty string so that callers can return it directly.
std::string ControlCommands::updateRecord() {
    testbed_.setRecord(devices_[current_], boardemu::formatRecord(fields_[current_]));
    return "";
}

std::string ControlCommands::delay(const Arguments& args, std::string_view) {
    std::chrono::milliseconds ms{};
    if (!parseDelay(args[0], ms)) return "delay takes milliseconds from 0 to 3600000";
    // The callback assigns one member and leaves the rest of the faults it is handed alone, so
    // faults set by different commands add up. The other fault commands follow the same pattern.
    testbed_.updateFaults(devices_[current_],
                          [&](boardemu::Faults& faults) { faults.answerDelay = ms; });
    return "";
}

// The table lets one or two words through, so each mode checks its own count: "none 5" is refused,
// and `args[1]` is read only once two words are known to be there.
std::string ControlCommands::answer(const Arguments& args, std::string_view) {
    using boardemu::AnswerMode;
    std::size_t length = 0;
    AnswerMode mode;
    if (args[0] == "normal" && args.size() == 1) mode = AnswerMode::Normal;
    else if (args[0] == "none" && args.size() == 1) mode = AnswerMode::None;
    else if (args[0] == "stall" && args.size() == 1) mode = AnswerMode::Stall;
    else if (args[0] == "short" && args.size() == 2 && parseShortLength(args[1], length))
        mode = AnswerMode::Short;
    else return "answer normal|none|stall|short N (N from 0 to 4096)";
    // Mode and length are set in one update. For modes other than short the length is 0, so
    // "normal" after "short 10" also clears the 10.
    testbed_.updateFaults(devices_[current_], [&](boardemu::Faults& faults) {
        faults.answer = mode;
        faults.shortLength = length;
    });
    return "";
}

std::string ControlCommands::claim(const Arguments& args, std::string_view) {
    bool busy = false;
    if (!parseSwitch(args[0], "busy", "ok", busy)) return "claim ok or claim busy";
    testbed_.updateFaults(devices_[current_],
                          [&](boardemu::Faults& faults) { faults.claimRefused = busy; });
    return "";
}

// The word is not compared with a list of drivers, so this command has no refusal of its own; only
// "none" is treated apart.
std::string ControlCommands::driver(const Arguments& args, std::string_view) {
    const std::string name = args[0] == "none" ? "" : args[0];
    testbed_.updateFaults(devices_[current_],
                          [&](boardemu::Faults& faults) { faults.kernelDriver = name; });
    return "";
}

std::string ControlCommands::driverQuery(const Arguments& args, std::string_view) {
    bool fails = false;
    if (!parseSwitch(args[0], "fail", "ok", fails)) return "driver-query ok or driver-query fail";
    testbed_.updateFaults(devices_[current_],
                          [&](boardemu::Faults& faults) { faults.driverQueryFails = fails; });
    return "";
}

std::string ControlCommands::detach(const Arguments& args, std::string_view) {
    bool fails = false;
    if (!parseSwitch(args[0], "fail", "ok", fails)) return "detach ok or detach fail";
    testbed_.updateFaults(devices_[current_],
                          [&](boardemu::Faults& faults) { faults.detachFails = fails; });
    return "";
}

// An unknown word is refused before the testbed is asked. The testbed can still refuse a known
// kind, and then its own error text is the answer.
std::string ControlCommands::node(const Arguments& args, std::string_view) {
    boardemu::NodeKind kind;
    if (args[0] == "normal") kind = boardemu::NodeKind::Normal;
    else if (args[0] == "missing") kind = boardemu::NodeKind::Missing;
    else if (args[0] == "denied") kind = boardemu::NodeKind::AccessDenied;
    else return "node normal|missing|denied";
    return testbed_.setNode(devices_[current_], kind) ? "" : testbed_.error();
}

std::string ControlCommands::unplug(const Arguments&, std::string_view) {
    return testbed_.unplug(devices_[current_]) ? "" : testbed_.error();
}

std::string ControlCommands::plug(const Arguments&, std::string_view) {
    return testbed_.plug(devices_[current_]) ? "" : testbed_.error();
}

// Users count from 1 and `current_` from 0, so "device 2" stores 1. The choice holds for later
// lines without a prefix; a refused number leaves it as it was.
std::string ControlCommands::device(const Arguments& args, std::string_view) {
    long number = 0;
    if (!parseCount(args[0], number) || number < 1 ||
        static_cast<std::size_t>(number) > devices_.size())
        return "device takes a number from 1 to " + std::to_string(devices_.size());
    current_ = static_cast<std::size_t>(number - 1);
    return "";
}

// The flag given to `parseAngles` is what differs from `drift`: as the two messages say, noise may
// not be negative, while a drift may run either way.
std::string ControlCommands::noise(const Arguments& args, std::string_view) {
    const auto angles = parseAngles(args, true);
    if (!angles) return "noise DEG or noise YAW PITCH ROLL (degrees, not negative)";
    testbed_.updateFaults(devices_[current_],
                          [&](boardemu::Faults& faults) { faults.noise = *angles; });
    return "";
}

std::string ControlCommands::drift(const Arguments& args, std::string_view) {
    const auto angles = parseAngles(args, false);
    if (!angles) return "drift DEG or drift YAW PITCH ROLL (degrees per minute)";
    testbed_.updateFaults(devices_[current_],
                          [&](boardemu::Faults& faults) { faults.drift = *angles; });
    return "";
}

// Parses into a copy of the current faults, so a refused line leaves the device untouched.
std::string ControlCommands::glitch(const Arguments& args, std::string_view) {
    boardemu::Faults changed = *testbed_.faults(devices_[current_]);
    if (!parseGlitch(args, changed))
        return "glitch N none|stall|garbled|short LEN|late MS, or glitch off";
    // Copies back the four glitch members alone; assigning all of `changed` would also write back
    // every other fault as it was when the copy was made.
    testbed_.updateFaults(devices_[current_], [&](boardemu::Faults& faults) {
        faults.glitchEvery = changed.glitchEvery;
        faults.glitchMode = changed.glitchMode;
        faults.glitchShortLength = changed.glitchShortLength;
        faults.glitchDelay = changed.glitchDelay;
    });
    return "";
}

// Both bounces are written back, so the copy has to start from the current faults: the one
// `parseBounce` does not touch then returns with the value it had.
std::string ControlCommands::bounce(const Arguments& args, std::string_view) {
    boardemu::Faults changed = *testbed_.faults(devices_[current_]);
    if (!parseBounce(args, changed)) return "bounce fire MS or bounce shot MS";
    testbed_.updateFaults(devices_[current_], [&](boardemu::Faults& faults) {
        faults.fireBounce = changed.fireBounce;
        faults.shotBounce = changed.shotBounce;
    });
    return "";
}

}  // namespace boardsim
