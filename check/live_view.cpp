#include "live_view.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kBarWidth = 40;
constexpr int kLines = 3;  // redrawn lines below the heading

std::size_t index(Outcome outcome) { return static_cast<std::size_t>(outcome); }

}  // namespace

LiveView::LiveView(std::FILE* out, double seconds) : out_(out), seconds_(seconds) {}

void LiveView::add(const Sample& sample) {
    ++counts_[index(sample.outcome)];
    if (sample.outcome != Outcome::TimeOut && sample.outcome != Outcome::Gone)
        latestLatencyMs_ = sample.latencyMs;
    if (sample.outcome == Outcome::Answer) {
        answerTimes_.push_back(sample.time);
        while (!answerTimes_.empty() && answerTimes_.front() < sample.time - 1.0)
            answerTimes_.pop_front();
    }
    if (!sample.hasReading) return;
    if (sample.reading.firePressed && haveReading_ && !lastFire_) ++firePresses_;
    lastFire_ = sample.reading.firePressed;
    latest_ = sample.reading;
    haveReading_ = true;
}

void LiveView::draw(double elapsed) {
    if (!drawn_) {
        std::fputs(
            "boardcheck: hold the board still; press fire, and fire with shots enabled, now and "
            "then. "
            "Ctrl+C ends early.\n",
            out_);
    } else {
        std::fprintf(out_, "\033[%dF", kLines);  // back to the first of our lines
    }
    drawn_ = true;
    const double done = std::clamp(elapsed / seconds_, 0.0, 1.0);
    const int filled = static_cast<int>(done * kBarWidth);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(out_, "\033[2K[%s] %6.1f / %.1f s\n", bar.c_str(), elapsed, seconds_);
    if (haveReading_)
        std::fprintf(out_, "\033[2Kyaw %+8.2f  pitch %+8.2f  roll %+8.2f   shot %c  fire %c\n",
                     latest_.yaw, latest_.pitch, latest_.roll, latest_.shotEnabled ? 'T' : 'F',
                     latest_.firePressed ? 'T' : 'F');
    else std::fputs("\033[2K(no record yet)\n", out_);
    std::fprintf(out_,
                 "\033[2Kanswers %zu/s  latency %.2f ms  short %zu  time-outs %zu  stalls %zu  "
                 "rejected %zu  "
                 "fire presses %zu\n",
                 answerTimes_.size(), latestLatencyMs_, counts_[index(Outcome::Short)],
                 counts_[index(Outcome::TimeOut)], counts_[index(Outcome::Stall)],
                 counts_[index(Outcome::Rejected)], firePresses_);
    std::fflush(out_);
}

void LiveView::finish() {
    if (drawn_) std::fflush(out_);
}
