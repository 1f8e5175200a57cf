#include "boardsim_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "boardemu/record.h"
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
    "  --follow-mouse         the software board: aims where the mouse pointer of $DISPLAY is\n"
    "                         (for the game's 1280 x 720 screen); the left button fires\n"
    "  --noise DEG[,P,R]      Gaussian noise on the angles (standard deviation, degrees)\n"
    "  --drift DEG[,P,R]      the angles drift by so many degrees per minute\n"
    "  --glitch N:MODE        every Nth request is answered with MODE: none (time-out),\n"
    "                         stall, garbled (rejected by a parser), short:LEN or late:MS\n"
    "  --bounce-fire MS       the fire flag bounces for MS ms after each change\n"
    "  --bounce-shot MS       the same for the shot flag\n"
    "  --replay FILE.csv      answer as a boardcheck capture (--csv) did, request by request\n"
    "  --screen HY,HP[,OY,OP] with --follow-mouse: aim as a player whose screen spans +-HY by\n"
    "                         +-HP degrees seen square-on, its middle OY, OP degrees off\n"
    "                         (left, up); exact for the game's fitted aim (gallery --fit-aim)\n"
    "Other devices:\n"
    "  --device VID:PID[@PATH]  one more device on the board's bus (hex IDs; repeatable);\n"
    "                         16c0:05dc makes a second board. libusb lists devices in the\n"
    "                         reverse order of their paths: @2 comes before the board's 1.\n"
    "The run:\n"
    "  --control PATH         FIFO (created if missing) that takes commands, one per line\n"
    "  --log PATH             writes one line per USB event (requests, answers, claims...)\n"
    "  --help                 this text\n"
    "\n"
    "Control commands: record TEXT | aim YAW PITCH [ROLL] | fire on|off | shot on|off |\n"
    "  delay MS | answer normal|none|stall|short N | claim ok|busy | driver NAME|none |\n"
    "  driver-query ok|fail | detach ok|fail | node normal|missing|denied | unplug | plug |\n"
    "  device N | noise DEG [P R] | drift DEG [P R] | glitch N MODE [LEN] | glitch off |\n"
    "  bounce fire|shot MS\n"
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
    return aimFitForScreen(numbers[0], numbers[1], numbers[2], numbers[3], 1280.0, 720.0);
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

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    boardemu::Faults& faults = options.board.faults;
    // Options without a value and what they switch.
    const std::map<std::string, void (*)(Options&)> flags = {
        {"--no-answer", [](Options& o) { o.board.faults.answer = boardemu::AnswerMode::None; }},
        {"--stall", [](Options& o) { o.board.faults.answer = boardemu::AnswerMode::Stall; }},
        {"--claim-busy", [](Options& o) { o.board.faults.claimRefused = true; }},
        {"--driver-query-fails", [](Options& o) { o.board.faults.driverQueryFails = true; }},
        {"--detach-fails", [](Options& o) { o.board.faults.detachFails = true; }},
        {"--no-node", [](Options& o) { o.board.node = boardemu::NodeKind::Missing; }},
        {"--access-denied", [](Options& o) { o.board.node = boardemu::NodeKind::AccessDenied; }},
        {"--unplugged", [](Options& o) { o.startUnplugged = true; }},
        {"--follow-mouse", [](Options& o) { o.followMouse = true; }},
        {"--help", [](Options& o) { o.help = true; }},
    };
    const std::vector<std::string> withValue = {
        "--record",      "--delay",       "--short",  "--kernel-driver", "--bus",   "--port",
        "--device",      "--control",     "--log",    "--noise",         "--drift", "--glitch",
        "--bounce-fire", "--bounce-shot", "--replay", "--screen"};

    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (argument.empty() || argument[0] != '-') break;
        if (auto flag = flags.find(argument); flag != flags.end()) {
            flag->second(options);
            continue;
        }
        if (std::find(withValue.begin(), withValue.end(), argument) == withValue.end()) {
            error = "unknown option " + argument;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = argument + " needs a value";
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        long number = 0;
        if (argument == "--record") {
            auto record = boardemu::recordFromText(value);
            if (!record) {
                error = "a record has exactly 26 bytes, not " + std::to_string(value.size());
                return std::nullopt;
            }
            options.board.record = *record;
        } else if (argument == "--delay") {
            if (!parseDelay(value, faults.answerDelay))
                return error = "bad --delay " + value, std::nullopt;
        } else if (argument == "--short") {
            if (!parseShortLength(value, faults.shortLength))
                return error = "bad --short " + value, std::nullopt;
            faults.answer = boardemu::AnswerMode::Short;
        } else if (argument == "--kernel-driver") {
            if (value.empty() || value.size() > 255)
                return error = "bad --kernel-driver", std::nullopt;
            faults.kernelDriver = value;
        } else if (argument == "--bus") {
            if (!parseNumber(value, 1, 255, number))
                return error = "bad --bus " + value, std::nullopt;
            options.board.busNumber = static_cast<std::uint8_t>(number);
        } else if (argument == "--port") {
            auto path = parsePortPath(value);
            if (!path) return error = "bad --port " + value, std::nullopt;
            options.board.portPath = *path;
        } else if (argument == "--device") {
            ExtraDevice device;
            if (!parseExtraDevice(value, device))
                return error = "bad --device " + value, std::nullopt;
            options.extraDevices.push_back(device);
        } else if (argument == "--screen") {
            options.screen = parseScreen(value);
            if (!options.screen) return error = "bad --screen " + value, std::nullopt;
        } else if (argument == "--control") {
            options.controlPath = value;
        } else if (argument == "--log") {
            options.logPath = value;
        } else if (argument == "--noise" || argument == "--drift") {
            auto angles = parseAngles(splitAt(value, ','), argument == "--noise");
            if (!angles) return error = "bad " + argument + " " + value, std::nullopt;
            (argument == "--noise" ? faults.noise : faults.drift) = *angles;
        } else if (argument == "--glitch") {
            if (!parseGlitch(splitAt(value, ':'), faults))
                return error = "bad --glitch " + value, std::nullopt;
        } else if (argument == "--bounce-fire" || argument == "--bounce-shot") {
            const std::string flag = argument == "--bounce-fire" ? "fire" : "shot";
            if (!parseBounce({flag, value}, faults))
                return error = "bad " + argument + " " + value, std::nullopt;
        } else if (argument == "--replay") {
            options.replayPath = value;
        }
    }
    options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    if (options.command.empty() && !options.help) {
        error = "no command given";
        return std::nullopt;
    }
    return options;
}

}  // namespace boardsim
