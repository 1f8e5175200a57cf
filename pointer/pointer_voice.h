#pragma once

// boardpointer's one voice: each line it says begins with its name and goes
// to standard error (under the user unit, the journal), whole in one write,
// so that lines of two threads never mix. What a user asks for (--output
// list, --help, --version) alone goes to standard output. `format` and what
// follows as printf takes them, without the newline.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
