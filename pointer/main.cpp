// boardpointer: the board as the desktop's pointer.
#include <cstdio>
#include <string>

#include "pointer_output.h"

int main() {
    std::string why;
    if (!openUinputOutput(PointerIdentity{}, why) && !openXTestOutput(why)) {
        std::fprintf(stderr, "boardpointer: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
