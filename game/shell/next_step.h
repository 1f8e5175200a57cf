#pragma once

#include <string>

// What a player does next when the game found no board it could open: one
// line without its end, for standard error and the message window. With
// `openError` LIBUSB_ERROR_ACCESS the board is there but this user may not
// open it (the udev rule); otherwise it is not plugged in, and the line
// gives the command that plays with the mouse instead, as it runs here: in
// the build tree (its boardsim beside the game's folder) or installed.
// Reads the working directory, which is the game's asset folder.
std::string nextStepWithoutBoard(int openError);
