/*
 * Makes CLI11 validators, which answer with an empty string when an option's text passes and with
 * the reason when it does not. numberOfKind judges the form of the text; the four bound functions
 * differ only in the comparison and the name they hand to bound. A bound parses the text again for
 * itself, so it does not depend on a kind check having run first.
 */
#include "number_checks.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace command_line {

namespace {

// 10000000 rather than 1e+07; 0.2 as 0.2.
std::string shownNumber(double value) {
    char text[32];
    // Whole values below 1e15 have at most 15 digits and a sign, which fits the buffer. The others
    // get the six significant digits of %g.
    if (std::abs(value) < 1e15 && value == std::floor(value))
        std::snprintf(text, sizeof text, "%.0f", value);
    else std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What is wrong with `text` as a number; "" for a finite one, put in `value`.
std::string numberProblem(const std::string& text, double& value) {
    if (text.empty()) return "not a number";
    // strtod does not reset errno on success, so an ERANGE left by an earlier call would be taken
    // for this one's.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use: "12abc" leaves end at the a.
    if (*end != '\0' || std::isnan(value)) return "not a number";
    // strtod takes "inf", and gives HUGE_VAL for 1e999.
    if (!std::isfinite(value) || (errno == ERANGE && std::abs(value) > 1.0))
        return "not a finite number";
    return "";
}

bool wholeNumber(const std::string& text, bool negativeAllowed) {
    std::size_t digits = 0;
    if (!text.empty() && (text[0] == '+' || (negativeAllowed && text[0] == '-'))) digits = 1;
    // Here digits is the index of the first digit, so this refuses both empty text and a lone
    // sign.
    if (digits == text.size()) return false;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    errno = 0;
    // Called for errno alone: the text is known to be digits by now, and a value beyond long long
    // sets ERANGE.
    std::strtoll(text.c_str(), nullptr, 10);
    return errno != ERANGE;
}

CLI::Validator bound(std::function<bool(double)> within, std::string name) {
    return CLI::Validator(
        [within = std::move(within)](std::string& text) -> std::string {
            double value = 0.0;
            const std::string problem = numberProblem(text, value);
            if (!problem.empty()) return problem;
            return within(value) ? std::string() : std::string("out of range");
        },
        "", std::move(name));
}

}  // namespace

CLI::Validator numberOfKind(NumberKind kind) {
    switch (kind) {
        case NumberKind::Whole:
            return CLI::Validator(
                [](std::string& text) -> std::string {
                    return wholeNumber(text, true) ? std::string()
                                                   : std::string("not a whole number");
                },
                "", "a whole number");
        case NumberKind::Count:
            return CLI::Validator(
                [](std::string& text) -> std::string {
                    // A minus sign then fails the digit test, so even "-0" is refused.
                    return wholeNumber(text, false)
                               ? std::string()
                               : std::string("not a whole number of 0 or more");
                },
                "", "a whole number");
        case NumberKind::Real: break;
    }
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0.0;
            return numberProblem(text, value);
        },
        "", "a number");
}

CLI::Validator numberFrom(double least, double most) {
    return bound([least, most](double value) { return value >= least && value <= most; },
                 "from " + shownNumber(least) + " to " + shownNumber(most));
}

CLI::Validator numberAbove(double limit) {
    return bound([limit](double value) { return value > limit; }, "above " + shownNumber(limit));
}

CLI::Validator numberAtLeast(double least) {
    return bound([least](double value) { return value >= least; },
                 "of " + shownNumber(least) + " or more");
}

CLI::Validator numberAtMost(double most) {
    return bound([most](double value) { return value <= most; }, "up to " + shownNumber(most));
}

}  // namespace command_line
