// gallery: a full-screen target-shooting game played with the Kestova board.
// Takes no options; see shell.h for what it does and its exit status.
#include "shell.h"

int main() { return runGame(); }
