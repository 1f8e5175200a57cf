#pragma once

#include <cstdio>
#include <string>

#include "sample.h"

// The capture: one CSV row per request of the reader, written as it comes,
//   time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire
// time from the start of the run, outcome as outcomeName gives it, the
// angles in degrees and the flags as 0/1 only for an answer that was read
// (empty otherwise). `boardsim --replay` plays such a file back.
class CsvCapture {
public:
    CsvCapture() = default;
    ~CsvCapture();
    CsvCapture(const CsvCapture&) = delete;
    CsvCapture& operator=(const CsvCapture&) = delete;

    // Creates (or empties) `path` and writes the header. False, with the
    // reason in `error`, when it cannot.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    void write(const Sample& sample);
    // Flushes and closes; false, with the reason, when writing failed.
    bool close(std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

inline constexpr const char* kCaptureHeader =
    "time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire";
