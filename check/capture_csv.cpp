#include "capture_csv.h"

#include <cerrno>
#include <cstring>

CsvCapture::~CsvCapture() {
    if (file_) std::fclose(file_);
}

bool CsvCapture::open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "we");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    std::fprintf(file_, "%s\n", kCaptureHeader);
    return true;
}

void CsvCapture::write(const Sample& sample) {
    if (!file_) return;
    std::fprintf(file_, "%.6f,%s,%d,%.3f", sample.time, outcomeName(sample.outcome), sample.bytes,
                 sample.latencyMs);
    if (sample.hasReading) {
        const BoardReading& r = sample.reading;
        std::fprintf(file_, ",%.2f,%.2f,%.2f,%d,%d\n", r.yaw, r.pitch, r.roll,
                     r.shotEnabled ? 1 : 0, r.firePressed ? 1 : 0);
    } else {
        std::fputs(",,,,,\n", file_);
    }
}

bool CsvCapture::close(std::string& error) {
    if (!file_) return true;
    const bool failed = std::ferror(file_) != 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed || !closed) error = "writing " + path_ + " failed";
    return !failed && closed;
}
