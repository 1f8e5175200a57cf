#include "probe_session.h"

#include <gtest/gtest.h>

ProbeSession::ProbeSession(const boardemu::UsbTestbed& testbed, const std::string& program,
                           process::ChildOptions::Input input, std::vector<std::string> environment)
    : ProbeSession(testbed, std::vector<std::string>{program}, input, std::move(environment)) {}

ProbeSession::ProbeSession(const boardemu::UsbTestbed& testbed, std::vector<std::string> argv,
                           process::ChildOptions::Input input,
                           std::vector<std::string> environment) {
    const std::string program = argv.empty() ? std::string() : argv.front();
    process::ChildOptions options;
    options.argv = std::move(argv);
    options.input = input;
    options.environment = std::move(environment);
    child_ = testbed.spawn(std::move(options));
    if (child_ == nullptr || !child_->started()) {
        ADD_FAILURE() << "cannot start " << program << ": "
                      << (child_ ? child_->error() : testbed.error());
    }
}

std::optional<process::ExitStatus> ProbeSession::stopWith(int signal) {
    EXPECT_TRUE(child_->sendSignal(signal));
    return waitForExit();
}

std::string listingOf(const std::vector<std::string>& lines) {
    std::string text = "## USB DEVICES ##\n";
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text + "\n";
}

std::optional<std::string> readingAfterOpening(const std::string& out, const std::string& listing,
                                               const std::string& outcome) {
    if (out.rfind(listing, 0) != 0) {
        ADD_FAILURE() << "listing differs; output:\n" << out;
        return std::nullopt;
    }
    std::size_t at = listing.size();
    const auto take = [&](const std::string& text) {
        if (out.compare(at, text.size(), text) != 0) {
            return false;
        }
        at += text.size();
        return true;
    };
    // "%p" of a non-null pointer: 0x and lower-case hexadecimal digits.
    const auto takePointer = [&] {
        if (!take("0x")) {
            return false;
        }
        const std::size_t digits = out.find_first_not_of("0123456789abcdef", at);
        if (digits == std::string::npos || digits == at) {
            return false;
        }
        at = digits;
        return true;
    };
    if (!(take("### KESTOVA BOARD CONNECTED : ") && takePointer() && take(" ") && takePointer() &&
          take(" ###\n"))) {
        ADD_FAILURE() << "no connected line after the listing; output:\n" << out;
        return std::nullopt;
    }
    const std::string afterConnected = out.substr(at);
    const std::string expected = "\n### DETACH ###\n" + outcome;
    if (afterConnected.rfind(expected, 0) != 0) {
        ADD_FAILURE() << "expected \"" << expected << "\" after the connected line; output:\n"
                      << out;
        return std::nullopt;
    }
    return afterConnected.substr(expected.size());
}

std::string eventLogText(const boardemu::UsbTestbed& testbed) {
    std::string text;
    for (const auto& event : testbed.events().snapshot()) {
        text += boardemu::formatEvent(event, testbed.origin()) + "\n";
    }
    return text;
}

std::size_t occurrences(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
