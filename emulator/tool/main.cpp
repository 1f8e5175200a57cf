// boardsim: runs a command with the emulated board attached.
int main() { return 2; }
