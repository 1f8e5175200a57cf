#pragma once

#include <string>

// Where the player reads what to do next.
enum class NextStepFor {
    Console,  // standard error: commands as they run from here
    Menu,     // the message window of a start from the desktop's menu
};

// What a player does next when the game found no board it could open: one
// line without its end. With `openError` LIBUSB_ERROR_ACCESS the board is
// there but this user may not open it (the udev rule); otherwise it is not
// plugged in, and the line says how to play with the mouse instead: on the
// console the command as it runs from the working directory (the build
// tree's paths when the game runs from one, else the installed names), in
// the menu's window the menu's own "Play with the Mouse" entry.
std::string nextStepWithoutBoard(int openError, NextStepFor reader);
