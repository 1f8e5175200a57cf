/*
 * Turns the command line into PointerOptions, or into a message and an exit status. Validators
 * reject bad single values while parsing; combinations of options that contradict each other are
 * checked afterwards, and only then is an automatic backend narrowed to the one the other options
 * need. The parser writes straight into local variables, so these and the name maps must live
 * until parsing is over.
 */
#include "pointer_options.h"

#include <map>
#include <string>

#include "bad_use.h"
#include "parse_command_line.h"
#include "program_version.h"

ParsedPointerCommandLine parsePointerOptions(int argc, const char* const* argv) {
    PointerOptions options;
    command_line::App app{
        "Moves the desktop's pointer with the Kestova board: the board aims, fire clicks "
        "(button 1 on the screen, button 3 aimed off it).",
        "boardpointer"};
    app.add_option("--board", options.board,
                   "the board plugged in at PORTPATH (bus and port path, e.g. 1-2.3)")
        ->type_name("PORTPATH")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // A CLI11 validator answers an empty string for a good value and the complaint
                // otherwise. Empty text is refused because an empty board means the first one
                // found, which is not what someone naming a port asked for.
                return text.empty() ? std::string("an empty port path") : std::string();
            },
            "", "a bus and port path such as 1-2.3"));
    // These keys are the accepted spellings. A new backend also has to be added to the help, type
    // name and validator texts below, which repeat them by hand.
    const std::map<std::string, PointerBackend> backends{{"auto", PointerBackend::Auto},
                                                         {"uinput", PointerBackend::Uinput},
                                                         {"xtest", PointerBackend::XTest}};
    // The default is not run through the validator, so it has to be a key of the map or the at()
    // lookup after parsing would throw.
    std::string backend = "auto";
    app.add_option("--backend", backend, "how the pointer moves: auto (default), uinput or xtest")
        ->type_name("auto|uinput|xtest")
        ->check(CLI::Validator(
            [&backends](const std::string& text) {
                return backends.count(text) ? std::string() : std::string("no such backend");
            },
            "", "auto, uinput or xtest"));
    std::string area;
    std::string aspect;
    CLI::Option* areaOption =
        app.add_option("--area", area,
                       "aim over this rectangle of the screen only, in its pixels (e.g. "
                       "1440x1080+240+0); a shot beside it is the off-screen shot")
            ->type_name("WxH+X+Y")
            ->check(CLI::Validator(
                [](const std::string& text) {
                    // The parse result is only tested here; the text is kept and parsed again once
                    // the whole command line is accepted.
                    return parseArea(text) ? std::string() : std::string("no such rectangle");
                },
                "", "a rectangle WxH+X+Y, W and H above 0"));
    // Excluding the area option makes giving both a usage error, so at most one of options.area
    // and options.aspect is ever set.
    app.add_option("--aspect", aspect,
                   "aim over the largest centred rectangle of this shape (e.g. 4:3)")
        ->type_name("W:H")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return parseAspect(text) ? std::string() : std::string("no such shape");
            },
            "", "a shape W:H, both above 0"))
        ->excludes(areaOption);
    app.add_option("--output", options.output,
                   "XTest: keep the pointer on this monitor (as xrandr --listmonitors names it, "
                   "or an output's name); --output list lists them")
        ->type_name("NAME|list")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // An empty name is refused because an empty options.output stands for the whole
                // screen, and the checks below use it to tell whether the option was given.
                return text.empty() ? std::string("an empty name") : std::string();
            },
            "", "a monitor's name or list"));
    app.add_flag("--calibrate", options.calibrate,
                 "fit the aim first: aim at the pointer and fire, five times");
    app.add_flag("--smooth", options.smooth, "smooth the pointer's moves (a shot is not smoothed)");
    const std::map<std::string, PointerDevice> devices{{"mouse", PointerDevice::Mouse},
                                                       {"joystick", PointerDevice::Joystick}};
    // As with the backend, this default must be a key of its map.
    std::string device = "mouse";
    app.add_option("--device", device,
                   "what the uinput device is: mouse (default; buttons left and right) or "
                   "joystick (trigger and thumb)")
        ->type_name("mouse|joystick")
        ->check(CLI::Validator(
            [&devices](const std::string& text) {
                return devices.count(text) ? std::string() : std::string("no such device");
            },
            "", "mouse or joystick"));
    // The validator's upper bound follows kLongestPollIntervalMs, but the range and default in the
    // help text are written out and must be changed with the constants.
    app.add_option("--poll-interval", options.pollIntervalMs,
                   "pause MS milliseconds after each answer of the board (0 to 20; default 0: "
                   "ask again at once, at the board's own pace, for the most CPU)")
        ->type_name("MS")
        ->check(command_line::numberFrom(0, kLongestPollIntervalMs));
    app.set_version_flag("--version", std::string("boardpointer ") + kProgramVersion,
                         "print boardpointer's version and exit");
    app.footer(
        "With shots disabled on the board, fire while aiming at the middle of the screen "
        "recentres the aim.\n\n"
        "Exit status: 0 stopped by SIGINT, SIGTERM or SIGHUP, 1 no board or no way to move the "
        "pointer, 2 bad use.");

    ParsedPointerCommandLine parsed;
    // Set when the program should end now, for help, the version or bad use. The options member
    // then stays empty, which tells the caller to show the message and exit with the status.
    if (const auto stop = parseCommandLine(app, argc, argv)) {
        parsed.exitStatus = stop->exitStatus;
        parsed.message = stop->message;
        return parsed;
    }
    // Neither lookup can throw: the text is either the default or a spelling the validator found
    // in the same map.
    options.backend = backends.at(backend);
    options.device = devices.at(device);
    // Empty text means the option was not given, and the optional stays without a value, so the
    // whole output is aimed over.
    if (!area.empty()) options.area = parseArea(area);
    if (!aspect.empty()) options.aspect = parseAspect(aspect);
    // The combination checks come before any backend is filled in, so they judge what the user
    // typed and not a choice derived from another option.
    if (options.device == PointerDevice::Joystick && options.backend == PointerBackend::XTest) {
        parsed.exitStatus = 2;
        parsed.message = command_line::badUseLine(
            "boardpointer", "--device joystick is a uinput device, not --backend xtest", "");
        return parsed;
    }
    // The word list counts as an output too, so asking for the list together with the uinput
    // backend also ends with status 2.
    if (!options.output.empty() && options.backend == PointerBackend::Uinput) {
        parsed.exitStatus = 2;
        parsed.message = command_line::badUseLine(
            "boardpointer",
            "--output is for --backend xtest; a uinput device is mapped to a monitor by the "
            "desktop (xinput map-to-output, or the compositor's setting)",
            "");
        return parsed;
    }
    // Only the automatic backend can get this far with both options, as the two checks above catch
    // the explicit ones. Without this check the two assignments below would both apply, and the
    // joystick's would win.
    if (!options.output.empty() && options.device == PointerDevice::Joystick) {
        parsed.exitStatus = 2;
        parsed.message = command_line::badUseLine(
            "boardpointer", "--output is for --backend xtest, not --device joystick", "");
        return parsed;
    }
    // An output is XTest's.
    if (!options.output.empty()) options.backend = PointerBackend::XTest;
    // A joystick is made through uinput only.
    if (options.device == PointerDevice::Joystick) options.backend = PointerBackend::Uinput;
    // Filled in only on this path, with exitStatus still 0 and message empty. An output given
    // alone arrives here with XTest, a joystick alone with uinput, and otherwise the requested
    // backend is unchanged.
    parsed.options = options;
    return parsed;
}
