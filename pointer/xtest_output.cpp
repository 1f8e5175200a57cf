#include "pointer_output.h"

// Stands in until the XTest output is built.
std::unique_ptr<PointerOutput> openXTestOutput(std::string& why) {
    why = "xtest: not built in";
    return nullptr;
}
