// clean_exec PROGRAM [ARGS...]: runs PROGRAM with nothing open but standard
// input, output and error, as a shell would start it.
//
// A spawned child inherits every descriptor of the test process that lacks
// close-on-exec, the emulator's pty ends among them. A probe holding a copy
// of a pty's master would keep an unplugged board's node from hanging up,
// and libusb would never learn of the unplug.

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: clean_exec PROGRAM [ARGS...]\n", stderr);
        return 127;
    }
    close_range(3, ~0U, 0);
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
