#include "pointer_output.h"

// Stands in until the libevdev output is built.
std::unique_ptr<PointerOutput> openUinputOutput(const PointerIdentity&, std::string& why) {
    why = "uinput: not built in";
    return nullptr;
}
