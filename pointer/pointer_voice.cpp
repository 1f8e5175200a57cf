#include "pointer_voice.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void say(const char* format, ...) {
    static constexpr char kName[] = "boardpointer: ";
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::string line(kName);
    const std::size_t start = line.size();
    line.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(line.data() + start, static_cast<std::size_t>(length) + 1, format, again);
    va_end(again);
    line.back() = '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}
