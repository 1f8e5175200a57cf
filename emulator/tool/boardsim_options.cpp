#include "boardsim_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "boardemu/record.h"
#include "pointer_aim.h"
#include "sensor_words.h"

namespace boardsim {

const char* const kUsageLine = "usage: boardsim [options] -- COMMAND [ARGS...]";

const char* const kHelpText =
    "usage: boardsim [options] -- COMMAND [ARGS...]\n"
    "Runs COMMAND with an emulated board attached (through umockdev) and exits with its status.\n"
    "\n"
    "The board:\n"
    "  --record TEXT          the 26 bytes it answers (default \"+000.00 +000.00 +000.00 FF\")\n"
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
    "  --port PATH            port path: none, 1 (default), 2.3 (hubs are added as needed)\n"
    "  --unplugged            start unplugged (plug it in with the control command \"plug\")\n"
    "  --boards 2             a second board, the same but one port on (2 for the default 1):\n"
    "                         device 2 of the control channel; --follow-mouse drives board 1\n"
    "                         and the second starts with shots enabled\n"
    "  --follow-mouse         the software board: aims where the mouse pointer of $DISPLAY is\n"
    "                         on the game's picture, at any screen size; the left button\n"
    "                         fires, and a click between two looks at the pointer counts\n"
    "  --noise DEG[,P,R]      Gaussian noise on the angles (standard deviation, degrees)\n"
    "  --drift DEG[,P,R]      the angles drift by so many degrees per minute\n"
    "  --glitch N:MODE        every Nth request is answered with MODE: none (time-out),\n"
    "                         stall, garbled (rejected by a parser), short:LEN or late:MS\n"
    "  --bounce-fire MS       the fire flag bounces for MS ms after each change\n"
    "  --bounce-shot MS       the same for the shot flag\n"
    "  --replay FILE.csv      every board answers as a boardcheck capture (--csv) did,\n"
    "                         request by request\n"
    "  --screen HY,HP[,OY,OP] needs --follow-mouse: aim as a player whose screen spans +-HY by\n"
    "                         +-HP degrees seen square-on, its middle OY, OP degrees off\n"
    "                         (left, up); exact for the game's fitted aim (gallery --fit-aim)\n"
    "Other devices:\n"
    "  --device VID:PID[@PATH]  one more device on the board's bus (hex IDs; repeatable);\n"
    "                         16c0:05dc makes a second board. libusb lists devices in the\n"
    "                         reverse order of their paths: @2 comes before the board's 1.\n"
    "The run:\n"
    "  --control PATH         FIFO (created if missing) that takes commands, one per line\n"
    "  --log PATH             writes one line per USB event (requests, answers, claims...)\n"
    "  --uinput               serves an emulated /dev/uinput to COMMAND (boardpointer\n"
    "                         --backend uinput); --log then also has its devices and events\n"
    "  -h, --help             this text\n"
    "  --version              boardsim's version\n"
    "\n"
    "Control commands: record TEXT | aim YAW PITCH [ROLL] | fire on|off | shot on|off |\n"
    "  delay MS | answer normal|none|stall|short N | claim ok|busy | driver NAME|none |\n"
    "  driver-query ok|fail | detach ok|fail | node normal|missing|denied | unplug | plug |\n"
    "  device N | noise DEG [P R] | drift DEG [P R] | glitch N MODE [LEN] | glitch off |\n"
    "  bounce fire|shot MS\n"
    "  A line \"N: COMMAND\" sends COMMAND to device N alone (\"2: fire on\"), whatever\n"
    "  \"device\" chose.\n"
    "Signals sent to boardsim (or its process group) are passed on to COMMAND once; a second\n"
    "SIGINT, SIGTERM, SIGHUP or SIGQUIT, or 10 s without an end after the first, kills it.\n";

namespace {

bool parseNumber(const std::string& text, long low, long high, long& value, int base = 10) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, base);
    return *end == '\0' && value >= low && value <= high;
}

bool parseExtraDevice(const std::string& text, ExtraDevice& device) {
    const std::size_t colon = text.find(':');
    const std::size_t at = text.find('@');
    if (colon != 4 || (at != std::string::npos && at != 9)) return false;
    long vendor = 0;
    long product = 0;
    if (!parseNumber(text.substr(0, 4), 0, 0xffff, vendor, 16) ||
        !parseNumber(text.substr(5, 4), 0, 0xffff, product, 16))
        return false;
    device.vendorId = static_cast<std::uint16_t>(vendor);
    device.productId = static_cast<std::uint16_t>(product);
    device.portPath = {2};
    if (at != std::string::npos) {
        auto path = parsePortPath(text.substr(at + 1));
        if (!path) return false;
        device.portPath = *path;
    } else if (text.size() != 9) {
        return false;
    }
    return true;
}

// "a,b,c" -> {"a", "b", "c"}; empty parts are kept (and then refused).
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// "22,13" or "22,13,4,-2": half-angles in (0, 80), offsets within +-45.
std::optional<AimFit> parseScreen(const std::string& text) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (start <= text.size() && numbers.size() < 5) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        char* stop = nullptr;
        const double value = std::strtod(part.c_str(), &stop);
        if (part.empty() || *stop != '\0' || !std::isfinite(value)) return std::nullopt;
        numbers.push_back(value);
        start = end + 1;
    }
    if (numbers.size() != 2 && numbers.size() != 4) return std::nullopt;
    numbers.resize(4, 0.0);
    for (int i = 0; i < 2; ++i)
        if (!(numbers[i] > 0.0 && numbers[i] < 80.0) || std::abs(numbers[i + 2]) > 45.0)
            return std::nullopt;
    return aimFitForScreen(numbers[0], numbers[1], numbers[2], numbers[3], kGamePictureWidth,
                           kGamePictureHeight);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> parsePortPath(const std::string& text) {
    if (text == "none") return std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> path;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == std::string::npos) end = text.size();
        long port = 0;
        if (!parseNumber(text.substr(start, end - start), 1, 255, port)) return std::nullopt;
        path.push_back(static_cast<std::uint8_t>(port));
        if (path.size() > 7) return std::nullopt;
        start = end + 1;
    }
    return path;
}

namespace {

// One row per option: its names, whether a value follows, and what it does
// to the options. An `apply` that answers false refuses the value; unless
// it set `error` itself, the refusal reads "bad NAME VALUE".
struct OptionRule {
    std::vector<std::string> names;
    bool takesValue;
    bool (*apply)(Options& options, const std::string& value, std::string& error);
};

boardemu::Faults& faultsOf(Options& o) { return o.board.faults; }

const std::vector<OptionRule>& optionRules() {
    static const std::vector<OptionRule> rules = {
        {{"--no-answer"},
         false,
         [](Options& o, const std::string&, std::string&) {
             faultsOf(o).answer = boardemu::AnswerMode::None;
             return true;
         }},
        {{"--stall"},
         false,
         [](Options& o, const std::string&, std::string&) {
             faultsOf(o).answer = boardemu::AnswerMode::Stall;
             return true;
         }},
        {{"--claim-busy"},
         false,
         [](Options& o, const std::string&, std::string&) {
             return faultsOf(o).claimRefused = true;
         }},
        {{"--driver-query-fails"},
         false,
         [](Options& o, const std::string&, std::string&) {
             return faultsOf(o).driverQueryFails = true;
         }},
        {{"--detach-fails"},
         false,
         [](Options& o, const std::string&, std::string&) {
             return faultsOf(o).detachFails = true;
         }},
        {{"--no-node"},
         false,
         [](Options& o, const std::string&, std::string&) {
             o.board.node = boardemu::NodeKind::Missing;
             return true;
         }},
        {{"--access-denied"},
         false,
         [](Options& o, const std::string&, std::string&) {
             o.board.node = boardemu::NodeKind::AccessDenied;
             return true;
         }},
        {{"--unplugged"},
         false,
         [](Options& o, const std::string&, std::string&) { return o.startUnplugged = true; }},
        {{"--follow-mouse"},
         false,
         [](Options& o, const std::string&, std::string&) { return o.followMouse = true; }},
        {{"--uinput"},
         false,
         [](Options& o, const std::string&, std::string&) { return o.uinput = true; }},
        {{"--help", "-h"},
         false,
         [](Options& o, const std::string&, std::string&) { return o.help = true; }},
        {{"--version"},
         false,
         [](Options& o, const std::string&, std::string&) { return o.version = true; }},
        {{"--record"},
         true,
         [](Options& o, const std::string& value, std::string& error) {
             const auto record = boardemu::recordFromText(value);
             if (!record) {
                 error = "a record has exactly 26 bytes, not " + std::to_string(value.size());
                 return false;
             }
             o.board.record = *record;
             return true;
         }},
        {{"--delay"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             return parseDelay(value, faultsOf(o).answerDelay);
         }},
        {{"--short"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             if (!parseShortLength(value, faultsOf(o).shortLength)) return false;
             faultsOf(o).answer = boardemu::AnswerMode::Short;
             return true;
         }},
        {{"--kernel-driver"},
         true,
         [](Options& o, const std::string& value, std::string& error) {
             if (value.empty() || value.size() > 255) {
                 error = "bad --kernel-driver";
                 return false;
             }
             faultsOf(o).kernelDriver = value;
             return true;
         }},
        {{"--bus"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             long number = 0;
             if (!parseNumber(value, 1, 255, number)) return false;
             o.board.busNumber = static_cast<std::uint8_t>(number);
             return true;
         }},
        {{"--boards"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             long number = 0;
             if (!parseNumber(value, 1, 2, number)) return false;
             o.boards = static_cast<int>(number);
             return true;
         }},
        {{"--port"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             const auto path = parsePortPath(value);
             if (path) o.board.portPath = *path;
             return path.has_value();
         }},
        {{"--device"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             ExtraDevice device;
             if (!parseExtraDevice(value, device)) return false;
             o.extraDevices.push_back(device);
             return true;
         }},
        {{"--screen"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             o.screen = parseScreen(value);
             return o.screen.has_value();
         }},
        {{"--control"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             o.controlPath = value;
             return true;
         }},
        {{"--log"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             o.logPath = value;
             return true;
         }},
        {{"--replay"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             o.replayPath = value;
             return true;
         }},
        {{"--noise"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             const auto angles = parseAngles(splitAt(value, ','), true);
             if (angles) faultsOf(o).noise = *angles;
             return angles.has_value();
         }},
        {{"--drift"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             const auto angles = parseAngles(splitAt(value, ','), false);
             if (angles) faultsOf(o).drift = *angles;
             return angles.has_value();
         }},
        {{"--glitch"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             return parseGlitch(splitAt(value, ':'), faultsOf(o));
         }},
        {{"--bounce-fire"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             return parseBounce({"fire", value}, faultsOf(o));
         }},
        {{"--bounce-shot"},
         true,
         [](Options& o, const std::string& value, std::string&) {
             return parseBounce({"shot", value}, faultsOf(o));
         }},
    };
    return rules;
}

const OptionRule* ruleFor(const std::string& argument) {
    for (const OptionRule& rule : optionRules())
        if (std::find(rule.names.begin(), rule.names.end(), argument) != rule.names.end())
            return &rule;
    return nullptr;
}

// What the options ask for together that no single one can check.
bool consistent(const Options& options, std::string& error) {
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

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (argument.empty() || argument[0] != '-') break;
        const OptionRule* rule = ruleFor(argument);
        if (rule == nullptr) {
            error = "unknown option " + argument;
            return std::nullopt;
        }
        if (rule->takesValue && i + 1 >= arguments.size()) {
            error = argument + " needs a value";
            return std::nullopt;
        }
        const std::string value = rule->takesValue ? arguments[++i] : std::string();
        if (!rule->apply(options, value, error)) {
            if (error.empty()) error = "bad " + argument + " " + value;
            return std::nullopt;
        }
    }
    options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    if (!consistent(options, error)) return std::nullopt;
    return options;
}

}  // namespace boardsim
