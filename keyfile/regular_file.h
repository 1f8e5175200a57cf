#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

enum class FileRead {
    Loaded,
    Missing,     // no such file (a dangling link, a file where a folder should be)
    NotRegular,  // a FIFO, a device, a folder, a socket
    TooLarge,    // more than the bound
    Failed,      // open or read failed otherwise: see `error`
};

struct RegularFileRead {
    FileRead outcome = FileRead::Failed;
    int error = 0;  // errno, for Failed
};

// Reads `file`, following links, into `bytes`: only a regular file of at
// most `largest` bytes. Anything else is refused without blocking (a FIFO
// without a writer, a terminal) and without reading more than the bound
// (/dev/zero, a huge or growing file). `bytes` is empty unless Loaded. Any
// thread.
RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t largest,
                                std::vector<unsigned char>& bytes);
