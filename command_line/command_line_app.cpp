/*
 * Sets up the CLI11 application so that HelpFormatter lays out its --help.
 */
#include "command_line_app.h"

#include <memory>

#include "help_format.h"

namespace command_line {

App::App(std::string description, std::string name)
    : CLI::App(std::move(description), std::move(name)) {
    formatter(std::make_shared<HelpFormatter>());
}

}  // namespace command_line
