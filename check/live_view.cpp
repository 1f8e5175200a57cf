/*
 * Turns samples into a few terminal lines that are rewritten in place. add only updates counters
 * and latest values, and draw formats them, so the caller sets the pace of the screen apart from
 * that of the samples. The first draw prints the heading; later ones move the cursor up and write
 * over the old lines.
 */
#include "live_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kBarWidth = 40;
// Must equal the number of put calls in one draw (bar, reading, counts), as the cursor moves back
// by it.
constexpr int kLines = 3;  // redrawn lines below the heading

// The values of Outcome run from 0 to 6 and pick the entry of counts_, whose size must grow with
// the enum.
std::size_t index(Outcome outcome) { return static_cast<std::size_t>(outcome); }

// Columns of the terminal; 80 when it does not say.
std::size_t columnsOf(std::FILE* out) {
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

template <typename... Values>
std::string formatted(const char* pattern, Values... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace

LiveView::LiveView(std::FILE* out, double seconds) : out_(out), seconds_(seconds) {}

void LiveView::add(const Sample& sample) {
    ++counts_[index(sample.outcome)];
    if (sample.outcome != Outcome::TimeOut && sample.outcome != Outcome::Gone)
        latestLatencyMs_ = sample.latencyMs;
    if (sample.outcome == Outcome::Answer) {
        answerTimes_.push_back(sample.time);
        // Drops answers more than a second older than this one: with answers at 3.0, 3.4 and 4.2
        // the first goes and two remain.
        while (!answerTimes_.empty() && answerTimes_.front() < sample.time - 1.0)
            answerTimes_.pop_front();
    }
    if (!sample.hasReading) return;
    // Counts a press only on the change from up to down between two readings; a button already
    // held at the first reading is not counted.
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
    // Half of the run gives 20 marks; the clamp above keeps both string lengths between 0 and 40.
    const int filled = static_cast<int>(done * kBarWidth);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    // A line that wrapped would take two rows, and moving back by kLines
    // would then leave stale rows behind: each is cut short of the width.
    const std::size_t width = columnsOf(out_) - 1;
    auto put = [&](const std::string& line) {
        // Clears the row first, or a shorter line would leave the end of a longer one standing.
        std::fprintf(out_, "\033[2K%s\n", line.substr(0, width).c_str());
    };
    // Half a tenth over is rounding; more is a last request that ended late.
    const double late = elapsed - seconds_;
    put(formatted(finished_ && late >= 0.05 ? "[%s] %6.1f / %.1f s (last request late)"
                                            : "[%s] %6.1f / %.1f s",
                  bar.c_str(), elapsed, seconds_));
    if (haveReading_)
        put(formatted("yaw %+8.2f  pitch %+8.2f  roll %+8.2f   shot %c  fire %c  (%zu %s)",
                      latest_.yaw, latest_.pitch, latest_.roll, latest_.shotEnabled ? 'T' : 'F',
                      latest_.firePressed ? 'T' : 'F', firePresses_,
                      firePresses_ == 1 ? "press" : "presses"));
    else put("(no record yet)");
    const std::string rate =
        finished_ ? formatted("%.1f/s in all",
                              elapsed > 0.0
                                  ? static_cast<double>(counts_[index(Outcome::Answer)]) / elapsed
                                  : 0.0)
                  : formatted("%zu/s now", answerTimes_.size());
    put(formatted("answers %s  %.2f ms  short %zu  time-outs %zu  stalls %zu  rejected %zu",
                  rate.c_str(), latestLatencyMs_, counts_[index(Outcome::Short)],
                  counts_[index(Outcome::TimeOut)], counts_[index(Outcome::Stall)],
                  counts_[index(Outcome::Rejected)]));
    std::fflush(out_);
}

void LiveView::finish(double runSeconds) {
    // Set before draw, which picks the overall rate and the late note by it.
    finished_ = true;
    draw(runSeconds);
}
