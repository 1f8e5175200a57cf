#pragma once

#include <string>

#include "output_file.h"
#include "sample.h"

// The capture: one CSV row per request of the reader, written as it comes,
//   time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire
// time from the start of the run, outcome as outcomeName gives it, the
// angles in degrees and the flags as 0/1 only for an answer that was read
// (empty otherwise). `boardsim --replay` plays such a file back.
class CsvCapture {
public:
    // Opens `path` without emptying it yet (see OutputFile). False, with the
    // reason in `error`, when it cannot.
    bool open(const std::string& path, std::string& error) { return file_.open(path, error); }
    bool isOpen() const { return file_.isOpen(); }
    // The run starts: the file is emptied and gets the header.
    void begin();
    void write(const Sample& sample);
    // Nothing was measured: see OutputFile::discard.
    void discard() { file_.discard(); }
    // Flushes and closes; false, with the reason, when writing failed.
    bool close(std::string& error) { return file_.close(error); }

private:
    OutputFile file_;
    std::FILE* out_ = nullptr;
};

inline constexpr const char* kCaptureHeader =
    "time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire";
