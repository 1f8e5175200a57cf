/*
 * Runs CLI11's parse and turns its exceptions into an exit status and a message. For bad use,
 * refusal picks the wording by the type of the error, finds the option concerned by searching
 * CLI11's message for a known spelling, and reads the option's values and checks to say what was
 * wrong and what it takes. It relies on the state the failed parse leaves in the app, so it has to
 * run before that app is parsed again or cleared.
 */
#include "parse_command_line.h"

#include <string_view>
#include <vector>

#include "bad_use.h"

namespace {

bool isFlag(const CLI::Option& option) { return option.get_expected_max() == 0; }

// Every way the option may be typed: "--volume", "-h".
std::vector<std::string> spellings(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option.get_snames()) names.push_back("-" + name);
    return names;
}

// The option a CLI11 message is about: the one named first in it.
CLI::Option* optionNamedIn(CLI::App& app, const std::string& message) {
    CLI::Option* named = nullptr;
    std::size_t earliest = std::string::npos;
    for (CLI::Option* option : app.get_options()) {
        for (const std::string& spelling : spellings(*option)) {
            for (std::size_t at = message.find(spelling); at != std::string::npos;
                 at = message.find(spelling, at + 1)) {
                const std::size_t after = at + spelling.size();
                // The spelling must end here, or "--vol" would be found inside "--volume". The
                // search goes on after such a hit, since the whole name may still follow.
                const bool whole = after == message.size() || message[after] == ':' ||
                                   message[after] == ' ' || message[after] == ',';
                if (whole && at < earliest) {
                    earliest = at;
                    named = option;
                }
            }
        }
    }
    return named;
}

// The checks of `option`, in the order they run.
std::vector<CLI::Validator*> checksOf(CLI::Option& option) {
    std::vector<CLI::Validator*> checks;
    // The loop has no bound of its own: get_validator throws OptionNotFound for the first index
    // past the last check, and that ends it.
    for (int index = 0;; ++index) {
        try {
            checks.push_back(option.get_validator(index));
        } catch (const CLI::OptionNotFound&) {
            return checks;
        }
    }
}

// "--volume takes a number from 0 to 1": the names of its checks (the kind
// of number first, then the bounds), or else the name of its value.
std::string takes(CLI::Option& option) {
    if (isFlag(option)) return {};
    std::vector<std::string> names;
    for (CLI::Validator* check : checksOf(option))
        if (!check->get_name().empty()) names.push_back(check->get_name());
    // True when the first name starts with "a ", as the names from numberOfKind do. The second
    // name then follows after a space: "a number" and "from 0 to 1" give "a number from 0 to 1".
    // Further names are joined with "and".
    const bool kindFirst = !names.empty() && names[0].rfind("a ", 0) == 0;
    std::string what;
    for (std::size_t i = 0; i < names.size(); ++i)
        what += (i == 0 ? "" : i == 1 && kindFirst ? " " : " and ") + names[i];
    if (what.empty()) what = option.get_type_name();
    return what.empty() ? std::string() : option.get_name() + " takes " + what;
}

// The first value given to `option` that one of its checks refuses, and why.
std::pair<std::string, std::string> firstRefused(CLI::Option& option) {
    for (const std::string& given : option.results()) {
        for (CLI::Validator* check : checksOf(option)) {
            // A check takes its text by non-const reference and may rewrite it, so each one gets a
            // fresh copy and the value reported is the one the user gave.
            std::string value = given;
            const std::string why = (*check)(value);
            if (!why.empty()) return {given, why};
        }
    }
    // No check refused anything when run again: the last value goes back with an empty reason, and
    // the caller then shows CLI11's message instead.
    return {option.results().empty() ? std::string() : option.results().back(), std::string()};
}

// "--mute excludes --sound" -> "--mute and --sound may not be given together".
std::string excluded(const std::string& message) {
    const std::string_view separator = " excludes ";
    const std::size_t at = message.find(separator);
    // Text of another form is passed on unchanged.
    if (at == std::string::npos) return message;
    return message.substr(0, at) + " and " + message.substr(at + separator.size()) +
           " may not be given together";
}

std::string refusal(CLI::App& app, const CLI::ParseError& error) {
    const std::string program = app.get_name();
    const std::string message = error.what();
    // Extras and exclusions are handled before the option lookup: an extra belongs to no known
    // option, and an exclusion is about two of them.
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const std::vector<std::string> extras = app.remaining();
        const std::string first = extras.empty() ? message : extras.front();
        // Whatever starts with a dash counts as a mistyped option, and only the part before = is
        // shown: "--volum=3" is reported as "--volum".
        if (!first.empty() && first[0] == '-')
            return command_line::badUseLine(
                program,
                "unknown option " + command_line::shownValue(first.substr(0, first.find('='))), "");
        return command_line::badUseLine(program,
                                        "unexpected argument " + command_line::shownValue(first),
                                        program + " takes options only");
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr)
        return command_line::badUseLine(program, excluded(message), "");
    CLI::Option* option = optionNamedIn(app, message);
    // Without an option to describe, CLI11's own message is the best there is.
    if (option == nullptr) return command_line::badUseLine(program, message, "");
    const std::string name = option->get_name();
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
        const auto [value, why] = firstRefused(*option);
        return command_line::badUseLine(
            program,
            name + " " + command_line::shownValue(value) + ": " + (why.empty() ? message : why),
            takes(*option));
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr)
        return command_line::badUseLine(program, name + " is missing", takes(*option));
    // Has to come before the test for a missing value, because a flag may have no results either
    // and would be reported as lacking a value.
    if (isFlag(*option)) return command_line::badUseLine(program, name + " takes no value", "");
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && option->results().empty())
        return command_line::badUseLine(program, name + " without a value", takes(*option));
    const std::string value = option->results().empty() ? std::string() : option->results().back();
    return command_line::badUseLine(
        program, name + " " + command_line::shownValue(value) + ": not understood", takes(*option));
}

}  // namespace

std::optional<CommandLineStop> parseCommandLine(command_line::App& app, int argc,
                                                const char* const* argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return CommandLineStop{0, app.help()};
    } catch (const CLI::CallForVersion& version) {
        return CommandLineStop{0, version.what() + std::string("\n")};
    } catch (const CLI::ParseError& error) {
        return CommandLineStop{2, refusal(app, error)};
    }
    return std::nullopt;
}
