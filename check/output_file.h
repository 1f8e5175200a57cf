#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

// A file named on the command line for what the run gives (--csv, --plot).
// Opened before the run, so that an unwritable path is known before anything
// is measured, but emptied only when the run starts: a run that measures
// nothing leaves a file that was there before as it was, and removes only a
// regular file it created itself. Something other than a regular file (a
// FIFO, /dev/null, a terminal) is written to and never emptied or removed.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False, with "cannot write PATH: REASON" in `error`, when it cannot.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // Empties a regular file that was there before; the stream to write to.
    std::FILE* begin();
    // Removes the file if this run created it and it is still the same one.
    void discard();
    // Call after a write to the stream: keeps the reason of the first failure.
    void checkWrite();
    // Flushes and closes; false, with "writing PATH failed: REASON", when
    // writing failed.
    bool close(std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    bool created_ = false;
    bool regular_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    int failure_ = 0;  // errno of the first failed write
};
