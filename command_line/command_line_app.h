#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "number_checks.h"

namespace command_line {

namespace detail {

template <typename T>
struct NumberKindOf {
    static constexpr bool numeric = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
    static constexpr NumberKind kind = std::is_floating_point_v<T> ? NumberKind::Real
                                       : std::is_unsigned_v<T>     ? NumberKind::Count
                                                                   : NumberKind::Whole;
};
template <typename T>
struct NumberKindOf<std::optional<T>> : NumberKindOf<T> {};
template <typename T>
struct NumberKindOf<std::vector<T>> : NumberKindOf<T> {};

}  // namespace detail

// CLI11's App as every program of the tree uses it: its --help in
// HelpFormatter's form, and every numeric option refusing what is not a
// finite number of its type (CLI11 itself reads "nan" and "inf" into a
// double) before any bound the program adds.
class App : public CLI::App {
public:
    App(std::string description, std::string name);

    template <typename AssignTo, typename ConvertTo = AssignTo,
              std::enable_if_t<!std::is_const_v<ConvertTo>, int> = 0>
    CLI::Option* add_option(std::string name, AssignTo& variable, std::string description = "") {
        CLI::Option* option = CLI::App::add_option<AssignTo, ConvertTo>(std::move(name), variable,
                                                                        std::move(description));
        if constexpr (detail::NumberKindOf<ConvertTo>::numeric)
            option->check(numberOfKind(detail::NumberKindOf<ConvertTo>::kind));
        return option;
    }

    CLI::Option* add_option(std::string name, CLI::callback_t callback,
                            std::string description = "", bool defaulted = false,
                            std::function<std::string()> defaultText = {}) {
        return CLI::App::add_option(std::move(name), std::move(callback), std::move(description),
                                    defaulted, std::move(defaultText));
    }

    CLI::Option* add_option(std::string name) { return CLI::App::add_option(std::move(name)); }
};

}  // namespace command_line
