#include "console_pause.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

void pauseForUser() {
    if (isatty(STDIN_FILENO) == 0) {
        return;
    }
    std::fputs("Press Enter to continue . . .", stdout);
    std::fflush(stdout);
    // Byte by byte, so nothing after the line end is taken from the terminal.
    char byte = 0;
    for (;;) {
        const ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0 || byte == '\n') {
            return;
        }
    }
}
