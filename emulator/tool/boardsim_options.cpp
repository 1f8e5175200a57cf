/*
 * Turns the command line of boardsim into an Options value, or into one bad-use line that says
 * what is wrong. parseOptions walks the arguments, looks each option up in a static table of rules
 * and lets that rule's function check the value and write it into the Options being built. The
 * small parsers at the top serve those rules; several rules also use parsers shared from
 * elsewhere, such as parseDelay and parseGlitch, and prepare the reason text beside them. Whatever
 * follows the options becomes the command to run. Checks that involve more than one option wait
 * until the walk is over, so the order of options does not matter to them.
 */
#include "boardsim_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bad_use.h"
#include "boardemu/record.h"
#include "pointer_aim.h"
#include "sensor_words.h"

namespace boardsim {

// Adjacent literals join into one string. Option names and limits are written out here and again
// in optionRules(), and neither is derived from the other, so a new option or a changed range has
// to be edited in both places.
const char* const kHelpText =
    "usage: boardsim [options] -- COMMAND [ARGS...]\n"
    "Runs COMMAND with an emulated board attached (through umockdev) and exits with\n"
    "its status.\n"
    "\n"
    "The board:\n"
    "  --record TEXT          the 26 bytes it answers (default \"+000.00 +000.00\n"
    "                         +000.00 FF\")\n"
    "  --delay MS             every answer comes MS milliseconds late\n"
    "  --no-answer            requests are never answered (they time out)\n"
    "  --short N              answers carry only their first N bytes\n"
    "  --stall                every request stalls\n"
    "  --claim-busy           claiming interface 0 is refused (EBUSY)\n"
    "  --kernel-driver NAME   kernel driver NAME is bound to interface 0\n"
    "  --driver-query-fails   asking for the kernel driver fails\n"
    "  --detach-fails         detaching the kernel driver fails\n"
    "  --no-node              no device node: opening fails (LIBUSB_ERROR_NO_DEVICE)\n"
    "  --access-denied        the node may not be opened (LIBUSB_ERROR_ACCESS)\n"
    "  --bus N                bus number (default 1)\n"
    "  --port PATH            port path: none, 1 (default), 2.3 (hubs are added as\n"
    "                         needed)\n"
    "  --unplugged            start unplugged (plug it in with the control command\n"
    "                         \"plug\")\n"
    "  --boards 2             a second board, the same but one port on (2 for the\n"
    "                         default 1): device 2 of the control channel;\n"
    "                         --follow-mouse drives board 1 and the second starts\n"
    "                         with shots enabled\n"
    "  --follow-mouse         the software board: aims where the mouse pointer of\n"
    "                         $DISPLAY is on the game's picture, at any screen size;\n"
    "                         the left button fires, and a click between two looks at\n"
    "                         the pointer counts; every click lasts until the\n"
    "                         command has read it\n"
    "  --noise DEG[,P,R]      Gaussian noise on the angles (standard deviation,\n"
    "                         degrees)\n"
    "  --drift DEG[,P,R]      the angles drift by so many degrees per minute\n"
    "  --glitch N:MODE        every Nth request is answered with MODE: none\n"
    "                         (time-out), stall, garbled (rejected by a parser),\n"
    "                         short:LEN or late:MS\n"
    "  --bounce-fire MS       the fire flag bounces for MS ms after each change\n"
    "  --bounce-shot MS       the same for the shot flag\n"
    "  --replay FILE.csv      every board answers as a boardcheck capture (--csv)\n"
    "                         did, request by request\n"
    "  --screen HY,HP[,OY,OP]\n"
    "                         needs --follow-mouse: aim as a player whose screen\n"
    "                         spans +-HY by +-HP degrees seen square-on, its middle\n"
    "                         OY, OP degrees off (left, up); exact for the game's\n"
    "                         fitted aim (gallery --fit-aim)\n"
    "Other devices:\n"
    "  --device VID:PID[@PATH]\n"
    "                         one more device on the board's bus (hex IDs;\n"
    "                         repeatable); 16c0:05dc makes a second board. libusb\n"
    "                         lists devices in the reverse order of their paths: @2\n"
    "                         comes before the board's 1.\n"
    "The run:\n"
    "  --control PATH         FIFO (created if missing) that takes commands, one per\n"
    "                         line\n"
    "  --log PATH             writes one line per USB event (requests, answers,\n"
    "                         claims...)\n"
    "  --uinput               serves an emulated /dev/uinput to COMMAND (boardpointer\n"
    "                         --backend uinput); --log then also has its devices and\n"
    "                         events\n"
    "  -h, --help             this text\n"
    "  --version              boardsim's version\n"
    "\n"
    "Control commands: record TEXT | aim YAW PITCH [ROLL] | fire on|off |\n"
    "  shot on|off | delay MS | answer normal|none|stall|short N | claim ok|busy |\n"
    "  driver NAME|none | driver-query ok|fail | detach ok|fail |\n"
    "  node normal|missing|denied | unplug | plug | device N | noise DEG [P R] |\n"
    "  drift DEG [P R] | glitch N MODE [LEN] | glitch off | bounce fire|shot MS\n"
    "  A line \"N: COMMAND\" sends COMMAND to device N alone (\"2: fire on\"), whatever\n"
    "  \"device\" chose.\n"
    "Signals sent to boardsim (or its process group) are passed on to COMMAND once; a\n"
    "second SIGINT, SIGTERM, SIGHUP or SIGQUIT, or 10 s without an end after the\n"
    "first, kills it.\n";

namespace {

// Succeeds only when strtol consumed the whole text and the result lies in low..high, both ends
// included. Digits too many for a long come back as the largest or smallest long, which the
// narrower limits used by the callers then refuse. `value` may be overwritten on failure too, so
// read it only after a true result.
bool parseNumber(const std::string& text, long low, long high, long& value, int base = 10) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, base);
    return *end == '\0' && value >= low && value <= high;
}

// Accepts exactly four characters, a colon and four characters, with an optional @PATH behind
// them. "16c0:05dc@2" has its colon at 4 and its @ at 9, so the IDs are 0x16c0 and 0x05dc and the
// path is {2}. `device` may be half written when this returns false; the --device rule drops it
// then.
bool parseExtraDevice(const std::string& text, ExtraDevice& device) {
    const std::size_t colon = text.find(':');
    const std::size_t at = text.find('@');
    // Fixed positions mean IDs need their leading zeros: "16c0:5dc" is refused. They also keep the
    // substr calls below within the text.
    if (colon != 4 || (at != std::string::npos && at != 9)) return false;
    long vendor = 0;
    long product = 0;
    if (!parseNumber(text.substr(0, 4), 0, 0xffff, vendor, 16) ||
        !parseNumber(text.substr(5, 4), 0, 0xffff, product, 16))
        return false;
    device.vendorId = static_cast<std::uint16_t>(vendor);
    device.productId = static_cast<std::uint16_t>(product);
    // Port 2 holds when no @PATH is given; a given path replaces it, and "@none" makes it empty.
    device.portPath = {2};
    if (at != std::string::npos) {
        auto path = parsePortPath(text.substr(at + 1));
        if (!path) return false;
        device.portPath = *path;
    } else if (text.size() != 9) {
        // Without an @, anything after the ninth character, or a product ID that is too short, is
        // a mistake.
        return false;
    }
    return true;
}

// "a,b,c" -> {"a", "b", "c"}; empty parts are kept (and then refused).
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The condition both finds the next separator and stores its place in `end`. The remainder is
    // added after the loop, so the result has at least one part even for an empty text; the
    // --glitch rule relies on that when it reads words[0].
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// A finite number, the whole of `text`.
bool parseFinite(const std::string& text, double& value) {
    char* stop = nullptr;
    value = std::strtod(text.c_str(), &stop);
    return !text.empty() && *stop == '\0' && std::isfinite(value);
}

// Why the angles of --noise or --drift are not 1 or 3 finite numbers (not
// negative for noise); "" when they are.
std::string anglesProblem(const std::vector<std::string>& words, bool nonNegative) {
    // This only words the reason. The --noise and --drift rules leave the decision and the
    // conversion to parseAngles, and the text is shown only if that refuses.
    if (words.size() != 1 && words.size() != 3) return std::to_string(words.size()) + " numbers";
    for (const std::string& word : words) {
        double value = 0.0;
        if (!parseFinite(word, value)) return command_line::shownValue(word) + " is not a number";
        if (nonNegative && value < 0.0) return word + " is below 0";
    }
    return "";
}

// "22,13" or "22,13,4,-2": half-angles in (0, 80), offsets within +-45;
// `error` says what is wrong otherwise.
std::optional<AimFit> parseScreen(const std::string& text, std::string& error) {
    // "22,13" gives the half-angles 22 and 13 with no offsets; "22,13,4,-2" adds the offsets 4 and
    // -2. Three numbers are refused, because an offset for one axis alone is not accepted.
    const std::vector<std::string> parts = splitAt(text, ',');
    if (parts.size() != 2 && parts.size() != 4) {
        error = std::to_string(parts.size()) + (parts.size() == 1 ? " number" : " numbers");
        return std::nullopt;
    }
    // Four zeros from the start, so offsets that were not given count as 0 in the checks and in
    // the call at the end.
    std::vector<double> numbers(4, 0.0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parseFinite(parts[i], numbers[i])) {
            error = command_line::shownValue(parts[i]) + " is not a number";
            return std::nullopt;
        }
    }
    // Each pass checks one axis: half-angle i together with its offset at i + 2.
    for (int i = 0; i < 2; ++i) {
        if (!(numbers[i] > 0.0 && numbers[i] < 80.0)) {
            error = "a half-angle of " + parts[i];
            return std::nullopt;
        }
        // With only two parts, numbers[i + 2] is still 0 and this test cannot hold, so parts[i +
        // 2] is read only when it exists.
        if (std::abs(numbers[i + 2]) > 45.0) {
            error = "an offset of " + parts[i + 2];
            return std::nullopt;
        }
    }
    return aimFitForScreen(numbers[0], numbers[1], numbers[2], numbers[3], kGamePictureWidth,
                           kGamePictureHeight);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> parsePortPath(const std::string& text) {
    if (text == "none") return std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> path;
    std::size_t start = 0;
    // The test is <= so that an empty last piece is still looked at. For "2." the start becomes 2,
    // equal to the size, and the empty piece is refused by parseNumber; with < the text would pass
    // as {2}. For "2.3" the start goes 0, 2, 4 and the loop ends with {2, 3}.
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == std::string::npos) end = text.size();
        long port = 0;
        if (!parseNumber(text.substr(start, end - start), 1, 255, port)) return std::nullopt;
        path.push_back(static_cast<std::uint8_t>(port));
        // Checked after the push, so seven ports pass and the eighth is refused.
        if (path.size() > 7) return std::nullopt;
        start = end + 1;
    }
    return path;
}

namespace {

// One row per option: its names, what its value must be ("" for none), and
// what it does to the options. An `apply` that answers false refuses the
// value; `error` then says why, if it can.
struct OptionRule {
    std::vector<std::string> names;
    // Must not be null, since takesValue() reads its first character. For an option with a value,
    // parseOptions also puts this text after "NAME takes" in the bad-use line, so it has to read
    // on from there.
    const char* takes;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they work
    // on comes in through the parameters.
    bool (*apply)(Options& options, const std::string& value, std::string& error);
    bool takesValue() const { return takes[0] != '\0'; }
};

// Why `text` is not a whole number from `low` to `high`; "" when it is.
std::string wholeNumberProblem(const std::string& text, long low, long high) {
    long value = 0;
    if (parseNumber(text, low, high, value)) return "";
    // The number is read a second time only to tell the two failures apart. For 1 to 255, "12x"
    // leaves the x unread and is "not a whole number", while "300" is read to its end and is "out
    // of range".
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' ? "not a whole number" : "out of range";
}

// Returns a reference into the options, so the rules below change the board's own faults and not a
// copy.
boardemu::Faults& faultsOf(Options& o) { return o.board.faults; }

const std::vector<OptionRule>& optionRules() {
    // Built on the first call and constant from then on, which is why ruleFor may hand out
    // pointers to its rows.
    static const std::vector<OptionRule> rules = {
        {{"--no-answer"},
         "",
         [](Options& o, const std::string&, std::string&) {
             // --no-answer, --stall and --short all set this one mode, so the last of them on the
             // command line wins.
             faultsOf(o).answer = boardemu::AnswerMode::None;
             return true;
         }},
        {{"--stall"},
         "",
         [](Options& o, const std::string&, std::string&) {
             faultsOf(o).answer = boardemu::AnswerMode::Stall;
             return true;
         }},
        {{"--claim-busy"},
         "",
         [](Options& o, const std::string&, std::string&) {
             // The assignment yields true, so this one statement sets the fault and reports
             // success. Several flags below use the same form.
             return faultsOf(o).claimRefused = true;
         }},
        {{"--driver-query-fails"},
         "",
         [](Options& o, const std::string&, std::string&) {
             return faultsOf(o).driverQueryFails = true;
         }},
        {{"--detach-fails"},
         "",
         [](Options& o, const std::string&, std::string&) {
             return faultsOf(o).detachFails = true;
         }},
        {{"--no-node"},
         "",
         [](Options& o, const std::string&, std::string&) {
             // --access-denied writes the same field, so the later of the two options decides.
             o.board.node = boardemu::NodeKind::Missing;
             return true;
         }},
        {{"--access-denied"},
         "",
         [](Options& o, const std::string&, std::string&) {
             o.board.node = boardemu::NodeKind::AccessDenied;
             return true;
         }},
        {{"--unplugged"},
         "",
         [](Options& o, const std::string&, std::string&) { return o.startUnplugged = true; }},
        {{"--follow-mouse"},
         "",
         [](Options& o, const std::string&, std::string&) { return o.followMouse = true; }},
        {{"--uinput"},
         "",
         [](Options& o, const std::string&, std::string&) { return o.uinput = true; }},
        {{"--help", "-h"},
         "",
         [](Options& o, const std::string&, std::string&) { return o.help = true; }},
        {{"--version"},
         "",
         [](Options& o, const std::string&, std::string&) { return o.version = true; }},
        {{"--record"},
         "the board's 26-byte record, such as \"+000.00 +000.00 +000.00 FF\"",
         [](Options& o, const std::string& value, std::string& error) {
             const auto record = boardemu::recordFromText(value);
             if (!record) {
                 // A wrong length is the likeliest slip, so the reason gives the length received;
                 // the bad-use line adds the expected form from `takes`.
                 error = std::to_string(value.size()) + " bytes";
                 return false;
             }
             o.board.record = *record;
             return true;
         }},
        {{"--delay"},
         "whole milliseconds from 0 to 3600000",
         [](Options& o, const std::string& value, std::string& error) {
             // The reason is worked out before the value is known to be bad; it is "" for a good
             // one and is not read when the rule succeeds. The limits here affect only the
             // wording, as parseDelay decides, so they should agree with it and with the `takes`
             // text.
             error = wholeNumberProblem(value, 0, 3600000);
             return parseDelay(value, faultsOf(o).answerDelay);
         }},
        {{"--short"},
         "a whole number of bytes from 0 to 4096",
         [](Options& o, const std::string& value, std::string& error) {
             error = wholeNumberProblem(value, 0, 4096);
             // The mode changes to Short only after the length has been accepted.
             if (!parseShortLength(value, faultsOf(o).shortLength)) return false;
             faultsOf(o).answer = boardemu::AnswerMode::Short;
             return true;
         }},
        {{"--kernel-driver"},
         "a driver name of 1 to 255 bytes",
         [](Options& o, const std::string& value, std::string& error) {
             if (value.empty() || value.size() > 255) {
                 error = std::to_string(value.size()) + " bytes";
                 return false;
             }
             faultsOf(o).kernelDriver = value;
             return true;
         }},
        {{"--bus"},
         "a whole number from 1 to 255",
         [](Options& o, const std::string& value, std::string& error) {
             long number = 0;
             error = wholeNumberProblem(value, 1, 255);
             if (!parseNumber(value, 1, 255, number)) return false;
             // The range check just above makes the narrowing lossless.
             o.board.busNumber = static_cast<std::uint8_t>(number);
             return true;
         }},
        {{"--boards"},
         "1 or 2",
         [](Options& o, const std::string& value, std::string& error) {
             long number = 0;
             error = wholeNumberProblem(value, 1, 2);
             if (!parseNumber(value, 1, 2, number)) return false;
             o.boards = static_cast<int>(number);
             return true;
         }},
        {{"--port"},
         "none or a port path such as 1 or 2.3 (ports 1 to 255, at most 7 of them)",
         [](Options& o, const std::string& value, std::string&) {
             // No reason is set here, so a refusal reads "not understood" followed by the accepted
             // forms.
             const auto path = parsePortPath(value);
             if (path) o.board.portPath = *path;
             return path.has_value();
         }},
        {{"--device"},
         "VID:PID or VID:PID@PATH, the IDs in hex, such as 16c0:05dc@2",
         [](Options& o, const std::string& value, std::string&) {
             ExtraDevice device;
             if (!parseExtraDevice(value, device)) return false;
             // Each use of the option adds a device, and the order of the list matters: the
             // control channel numbers the extra devices by it.
             o.extraDevices.push_back(device);
             return true;
         }},
        {{"--screen"},
         "HY,HP or HY,HP,OY,OP in degrees: half-angles above 0 and below 80, offsets from -45 to "
         "45",
         [](Options& o, const std::string& value, std::string& error) {
             // A second --screen replaces the first. That the option needs --follow-mouse is
             // checked later, in consistent(), because the two may come in either order.
             o.screen = parseScreen(value, error);
             return o.screen.has_value();
         }},
        {{"--control"},
         "the path of a FIFO",
         [](Options& o, const std::string& value, std::string&) {
             // The path is only stored. Nothing is opened while parsing, for this option or for
             // --log and --replay, so a bad path does not show up as a bad-use line.
             o.controlPath = value;
             return true;
         }},
        {{"--log"},
         "the path of a file",
         [](Options& o, const std::string& value, std::string&) {
             o.logPath = value;
             return true;
         }},
        {{"--replay"},
         "a boardcheck capture (FILE.csv)",
         [](Options& o, const std::string& value, std::string&) {
             o.replayPath = value;
             return true;
         }},
        {{"--noise"},
         "DEG or YAW,PITCH,ROLL: degrees, 0 or more",
         [](Options& o, const std::string& value, std::string& error) {
             error = anglesProblem(splitAt(value, ','), true);
             // One number or three reach parseAngles as separate words; `true` asks for values
             // that are not negative, as it does in anglesProblem above.
             const auto angles = parseAngles(splitAt(value, ','), true);
             if (angles) faultsOf(o).noise = *angles;
             return angles.has_value();
         }},
        {{"--drift"},
         "DEG or YAW,PITCH,ROLL: degrees per minute",
         [](Options& o, const std::string& value, std::string& error) {
             error = anglesProblem(splitAt(value, ','), false);
             const auto angles = parseAngles(splitAt(value, ','), false);
             if (angles) faultsOf(o).drift = *angles;
             return angles.has_value();
         }},
        {{"--glitch"},
         "N:MODE, N from 1 to 1000000, MODE none, stall, garbled, short:LEN (LEN 0 to 25) or "
         "late:MS (MS 1 to 3600000)",
         [](Options& o, const std::string& value, std::string& error) {
             // "10:short:5" becomes {"10", "short", "5"}, the words parseGlitch expects.
             const std::vector<std::string> words = splitAt(value, ':');
             error = wholeNumberProblem(words[0], 1, 1000000);
             // A bad N is reported first. If N is fine, the reason quotes all that follows the
             // first colon, "short:99" for "10:short:99", and it is used only if parseGlitch
             // refuses. Without any colon the reason stays empty and parseOptions says "not
             // understood".
             if (!error.empty()) error = "N " + error;
             else if (words.size() > 1)
                 error = "MODE " + command_line::shownValue(value.substr(words[0].size() + 1)) +
                         " not understood";
             return parseGlitch(words, faultsOf(o));
         }},
        {{"--bounce-fire"},
         "whole milliseconds from 0 to 60000",
         [](Options& o, const std::string& value, std::string& error) {
             error = wholeNumberProblem(value, 0, 60000);
             // The flag's name goes in front of the value, giving the same words as the control
             // command "bounce fire MS".
             return parseBounce({"fire", value}, faultsOf(o));
         }},
        {{"--bounce-shot"},
         "whole milliseconds from 0 to 60000",
         [](Options& o, const std::string& value, std::string& error) {
             error = wholeNumberProblem(value, 0, 60000);
             return parseBounce({"shot", value}, faultsOf(o));
         }},
    };
    return rules;
}

std::string badUse(const std::string& wrong, const std::string& takes = "") {
    return command_line::badUseLine("boardsim", wrong, takes);
}

// Matches whole names only: "--delay=5" is not split at the = and is unknown. Returns null when no
// row has the name.
const OptionRule* ruleFor(const std::string& argument) {
    for (const OptionRule& rule : optionRules())
        if (std::find(rule.names.begin(), rule.names.end(), argument) != rule.names.end())
            return &rule;
    return nullptr;
}

// What the options ask for together that no single one can check.
bool consistent(const Options& options, std::string& error) {
    // Help and version need no command, so they pass before the other checks. Mistakes in single
    // options have already been refused by then, even those that come after --help.
    if (options.help || options.version) return true;
    if (options.screen && !options.followMouse) {
        error = "--screen only aims the software board: it needs --follow-mouse";
        return false;
    }
    if (options.command.empty()) {
        error = "no command given";
        return false;
    }
    return true;
}

}  // namespace

// {"--delay", "20", "--", "game", "-x"} sets the delay to 20 ms and leaves {"game", "-x"} as the
// command. The first mistake ends the parse, and the partly filled options are thrown away.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // Steps over the "--" itself, so that it does not become the first word of the
            // command.
            ++i;
            break;
        }
        // The first word without a dash starts the command, even without a "--", and stays part of
        // it. An empty word does too; testing for it first keeps argument[0] meaningful.
        if (argument.empty() || argument[0] != '-') break;
        const OptionRule* rule = ruleFor(argument);
        if (rule == nullptr) {
            error = badUse("unknown option " + command_line::shownValue(argument));
            return std::nullopt;
        }
        const std::string takes = rule->takesValue() ? argument + " takes " + rule->takes : "";
        // Has to come before the ++i below, which would otherwise read past the last argument.
        if (rule->takesValue() && i + 1 >= arguments.size()) {
            error = badUse(argument + " without a value", takes);
            return std::nullopt;
        }
        // The next argument is the value whatever it looks like: in "--bus --stall" the word
        // --stall is taken as the bus number and refused. Stepping i here keeps the loop from
        // seeing the value as an option.
        const std::string value = rule->takesValue() ? arguments[++i] : std::string();
        std::string why;
        if (!rule->apply(options, value, why)) {
            error = badUse(argument + " " + command_line::shownValue(value) + ": " +
                               (why.empty() ? "not understood" : why),
                           takes);
            return std::nullopt;
        }
    }
    // If the options used up all the arguments, i equals their count and the command is empty,
    // which consistent() then reports.
    options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    if (std::string why; !consistent(options, why)) {
        // The usage hint is added only when the command is missing.
        error = badUse(why, options.command.empty() ? "boardsim takes -- COMMAND [ARGS...]" : "");
        return std::nullopt;
    }
    return options;
}

}  // namespace boardsim
