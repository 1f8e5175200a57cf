// Every numeric option of a command_line::App refuses what is not a finite
// number of its type, whichever type holds it and whether or not the
// program adds a bound; the refusal is the one bad-use line.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bad_use.h"
#include "parse_command_line.h"

namespace {

// The line a command line of `arguments` gets from an App with one option
// --n bound to a T; nothing when it is taken.
template <typename T>
std::optional<std::string> refusalFor(const std::vector<std::string>& arguments) {
    // A fresh App for each call, so no value or option state is left from an earlier command line.
    command_line::App app("test", "prog");
    // The App writes through a reference to this variable, so it must live until the parse is
    // over; its value is not looked at.
    T value{};
    app.add_option("--n", value, "a number");
    // The pointers lead into the strings of `arguments`, which outlive the parse. The program's
    // name comes first, as in main.
    std::vector<const char*> argv{"prog"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    // A result means the program is to stop; an empty one means the command line was taken.
    const auto stop = parseCommandLine(app, static_cast<int>(argv.size()), argv.data());
    if (!stop) return std::nullopt;
    EXPECT_EQ(stop->exitStatus, 2);
    return stop->message;
}

// The name becomes part of the test's name, and the text is passed as the option's value.
struct NotFinite {
    const char* name;
    const char* text;
};

void PrintTo(const NotFinite& c, std::ostream* out) { *out << c.name; }

class NumericOption : public testing::TestWithParam<NotFinite> {};

TEST_P(NumericOption, RefusesWhatIsNotAFiniteNumberOfEveryType) {
    const std::vector<std::string> arguments{"--n", GetParam().text};
    // Ends at "not a" because that beginning is shared by "not a number" and "not a whole number",
    // so one expected text serves all the types.
    const std::string start = "prog: --n " + command_line::shownValue(GetParam().text) + ": not a";
    for (const auto& refusal :
         {refusalFor<double>(arguments), refusalFor<float>(arguments), refusalFor<int>(arguments),
          refusalFor<unsigned>(arguments), refusalFor<long>(arguments),
          refusalFor<std::optional<double>>(arguments),
          refusalFor<std::vector<double>>(arguments)}) {
        // The checks below dereference the refusal, so a value that was taken must end the test
        // here.
        ASSERT_TRUE(refusal.has_value());
        // Searching backwards from position 0 can match only at the beginning, so this means
        // "starts with".
        EXPECT_EQ(refusal->rfind(start, 0), 0u) << *refusal;
        EXPECT_NE(refusal->find("; --n takes a "), std::string::npos) << *refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, NumericOption,
                         testing::Values(NotFinite{"Nan", "nan"}, NotFinite{"NegativeNan", "-nan"},
                                         NotFinite{"Infinity", "inf"},
                                         NotFinite{"NegativeInfinity", "-Infinity"},
                                         NotFinite{"TooLarge", "1e999"}, NotFinite{"Words", "five"},
                                         NotFinite{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumericOption, TakesFiniteNumbersOfItsType) {
    // The leading minus must be read as part of the number, not as the beginning of another
    // option.
    EXPECT_FALSE(refusalFor<double>({"--n", "-2.5e3"}));
    EXPECT_FALSE(refusalFor<double>({"--n=0.25"}));
    EXPECT_FALSE(refusalFor<int>({"--n", "-7"}));
    EXPECT_FALSE(refusalFor<unsigned>({"--n", "7"}));
    // A fraction is refused rather than cut down to 1.
    EXPECT_EQ(refusalFor<int>({"--n", "1.5"}),
              "prog: --n 1.5: not a whole number; --n takes a whole number (see prog --help)\n");
    // A negative number is refused rather than wrapped round to a large unsigned one.
    EXPECT_EQ(refusalFor<unsigned>({"--n", "-1"}),
              "prog: --n -1: not a whole number of 0 or more; --n takes a whole number (see prog "
              "--help)\n");
}

TEST(NumericOption, NamesItsBoundsInWhatItTakes) {
    command_line::App app("test", "prog");
    double share = 0.0;
    // Both ends belong to the range, unlike the lower bound of --length below.
    app.add_option("--share", share)->check(command_line::numberFrom(0, 1));
    double length = 0.0;
    // The two checks are told as one phrase, "above 0 and up to 10000000", with the upper bound
    // written out in digits rather than as 1e7.
    app.add_option("--length", length)
        ->check(command_line::numberAbove(0))
        ->check(command_line::numberAtMost(1e7));
    // Puts the program's name in front and gives an empty string for a command line that was
    // taken. The calls share one App, so they also show that a refused line does not spoil the
    // next.
    const auto line = [&app](std::vector<const char*> argv) {
        argv.insert(argv.begin(), "prog");
        const auto stop = parseCommandLine(app, static_cast<int>(argv.size()), argv.data());
        return stop ? stop->message : std::string();
    };
    EXPECT_EQ(line({"--share", "2"}),
              "prog: --share 2: out of range; --share takes a number from 0 to 1 (see prog "
              "--help)\n");
    // Zero is the bound itself, and numberAbove leaves it out.
    EXPECT_EQ(line({"--length", "0"}),
              "prog: --length 0: out of range; --length takes a number above 0 and up to "
              "10000000 (see prog --help)\n");
    EXPECT_EQ(line({"--length"}),
              "prog: --length without a value; --length takes a number above 0 and up to "
              "10000000 (see prog --help)\n");
    EXPECT_EQ(line({"--share", "0.5", "--length", "9.5"}), "");
}

TEST(BadUse, UnknownOptionsAndStrayArgumentsAndFlagValues) {
    // Builds its own App on each call, with `quiet` living beside it for as long as the parse
    // needs it.
    const auto line = [](std::vector<const char*> argv) {
        command_line::App app("test", "prog");
        bool quiet = false;
        app.add_flag("--quiet", quiet, "no output");
        argv.insert(argv.begin(), "prog");
        const auto stop = parseCommandLine(app, static_cast<int>(argv.size()), argv.data());
        return stop ? stop->message : std::string();
    };
    // The value after the equals sign is left out of the message; the option's name is enough.
    EXPECT_EQ(line({"--frob=3"}), "prog: unknown option --frob (see prog --help)\n");
    EXPECT_EQ(line({"stray"}),
              "prog: unexpected argument stray; prog takes options only (see prog --help)\n");
    EXPECT_EQ(line({"--quiet=maybe"}), "prog: --quiet takes no value (see prog --help)\n");
    // What a terminal would act on is not echoed.
    EXPECT_EQ(line({"--\x1b[2J"}), "prog: unknown option --?[2J (see prog --help)\n");
}

}  // namespace
