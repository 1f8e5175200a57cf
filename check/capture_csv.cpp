/*
 * Writes the capture's header and rows through the stream that `begin` gets from the output file;
 * until then `write` does nothing.
 */
#include "capture_csv.h"

#include <cstdio>

void CsvCapture::begin() {
    out_ = file_.begin();
    if (!out_) return;
    std::fprintf(out_, "%s\n", kCaptureHeader);
    file_.checkWrite();
}

void CsvCapture::write(const Sample& sample) {
    if (!out_) return;
    std::fprintf(out_, "%.6f,%s,%d,%.3f", sample.time, outcomeName(sample.outcome), sample.bytes,
                 sample.latencyMs);
    if (sample.hasReading) {
        const BoardReading& r = sample.reading;
        std::fprintf(out_, ",%.2f,%.2f,%.2f,%d,%d\n", r.yaw, r.pitch, r.roll, r.shotEnabled ? 1 : 0,
                     r.firePressed ? 1 : 0);
    } else {
        // Five empty fields keep the row at the header's nine columns.
        std::fputs(",,,,,\n", out_);
    }
    file_.checkWrite();
}
