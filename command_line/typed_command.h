#pragma once

#include <filesystem>
#include <string>

namespace command_line {

// The folder of the running program (from /proc/self/exe); empty when it
// cannot be told.
std::filesystem::path programFolder();

// How the user runs `program` of this tree from where they are: when the
// running program is in a build tree (a CMakeCache.txt one folder up), that
// tree's `folder`/`program`, relative to the working directory when that is
// in the folder that holds the build tree ("./build/emulator/boardsim",
// "../emulator/boardsim"), absolute from elsewhere; else `program`, as
// found on PATH.
std::string commandFor(const std::string& folder, const std::string& program);

}  // namespace command_line
