// boardcheck: measures how healthy the Kestova board is. See README.md,
// "Is my board healthy? boardcheck".
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capture_csv.h"
#include "check_options.h"
#include "figures.h"
#include "live_view.h"
#include "measurement_run.h"
#include "signals/stop_flag.h"
#include "summary.h"
#include "svg_plot.h"
#include "usb_context.h"
#include "verdicts.h"

namespace {

constexpr int kStatusNoBoard = 1;
constexpr int kStatusBadUse = 2;
constexpr int kStatusBadFigure = 3;

int badUse(const std::string& reason) {
    std::fprintf(stderr, "boardcheck: %s\n", reason.c_str());
    return kStatusBadUse;
}

// The plot's file, opened before the run so that an unwritable path is
// known before anything is measured; written at the end.
class PlotFile {
public:
    PlotFile() = default;
    ~PlotFile() {
        if (file_) std::fclose(file_);
    }
    PlotFile(const PlotFile&) = delete;
    PlotFile& operator=(const PlotFile&) = delete;

    bool open(const std::string& path, std::string& error) {
        file_ = std::fopen(path.c_str(), "we");
        if (!file_) error = "cannot write " + path + ": " + std::strerror(errno);
        path_ = path;
        return file_ != nullptr;
    }
    bool write(const std::vector<Sample>& samples, double seconds, std::string& error) {
        if (!file_) return true;
        writePlot(file_, samples, seconds);
        const bool ok = std::ferror(file_) == 0 && std::fclose(file_) == 0;
        file_ = nullptr;
        if (!ok) error = "writing " + path_ + " failed";
        return ok;
    }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

// With --json standard output carries the JSON alone: the summary goes to a
// copy of it, and what the board library prints goes to standard error.
std::FILE* takeStandardOutputForJson() {
    std::fflush(stdout);
    const int copy = dup(STDOUT_FILENO);
    if (copy < 0) return nullptr;
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return fdopen(copy, "w");
}

}  // namespace

int main(int argc, char** argv) {
    // Tests and pipes read the console: every line goes out at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const ParsedCommandLine parsed = parseCheckOptions(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitStatus == 0 ? stdout : stderr);
        return parsed.exitStatus;
    }
    const CheckOptions& options = *parsed.options;

    std::string error;
    CsvCapture capture;
    if (!options.csvPath.empty() && !capture.open(options.csvPath, error)) return badUse(error);
    PlotFile plot;
    if (!options.plotPath.empty() && !plot.open(options.plotPath, error)) return badUse(error);
    std::FILE* summaryOut = stdout;
    if (options.json && !(summaryOut = takeStandardOutputForJson()))
        return badUse("cannot set up --json");

    // Declared first, so that it ends after the board.
    UsbContext usb;
    std::unique_ptr<KestovaUsbDevice> board;
    // Nothing was measured: leave no empty capture or plot behind.
    auto removeFiles = [&] {
        if (!options.csvPath.empty()) std::remove(options.csvPath.c_str());
        if (!options.plotPath.empty()) std::remove(options.plotPath.c_str());
    };
    if (!usb.findBoard(board)) {
        std::fputs("Cannot find Kestova Board.\n", stdout);
        removeFiles();
        return kStatusNoBoard;
    }

    // The run ends in its own time and still prints its summary.
    const signals::StopFlag stop{SIGINT, SIGTERM};
    std::unique_ptr<LiveView> live;
    if (!options.json && isatty(STDOUT_FILENO))
        live = std::make_unique<LiveView>(stdout, options.seconds);
    std::vector<Sample> samples;
    const RunResult run = measure(
        *board, options.seconds, stop.raised(),
        [&](const Sample& sample) {
            samples.push_back(sample);
            capture.write(sample);
            if (live) live->add(sample);
        },
        [&](double elapsed) {
            if (live) live->draw(elapsed);
        },
        std::chrono::milliseconds(live ? 250 : 100));
    if (run.end == RunEnd::NotStarted) {
        // Opened, but interface 0 could not be taken from a kernel driver.
        std::fputs("boardcheck: the board cannot be read in the background; nothing measured.\n",
                   stdout);
        removeFiles();
        return kStatusNoBoard;
    }
    if (live) {
        live->draw(run.seconds);
        live->finish();
    }
    if (run.end == RunEnd::Unplugged)
        std::printf("boardcheck: the board went away after %.1f s; what was measured until then:\n",
                    run.seconds);

    const Figures figures = computeFigures(samples, run.seconds);
    const std::vector<JudgedFigure> judged = judgeFigures(figures);
    if (options.json) {
        std::fputs(jsonSummary(figures, judged, run.end).c_str(), summaryOut);
        std::fflush(summaryOut);
    } else {
        printSummary(stdout, figures, judged, run.end);
    }

    bool written = capture.close(error);
    if (!written) std::fprintf(stderr, "boardcheck: %s\n", error.c_str());
    if (!plot.write(samples, run.seconds, error)) {
        std::fprintf(stderr, "boardcheck: %s\n", error.c_str());
        written = false;
    }
    if (summaryOut != stdout) std::fclose(summaryOut);

    if (run.end == RunEnd::Unplugged) return kStatusNoBoard;
    if (overallVerdict(judged) == Verdict::Bad) return kStatusBadFigure;
    return written ? 0 : kStatusBadUse;
}
