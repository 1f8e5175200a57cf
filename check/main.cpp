// boardcheck: measures how healthy the Kestova board is. See README.md,
// "Is my board healthy? boardcheck".
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture_csv.h"
#include "check_options.h"
#include "console_output.h"
#include "figures.h"
#include "live_view.h"
#include "measurement_run.h"
#include "output_file.h"
#include "signals/stop_flag.h"
#include "summary.h"
#include "svg_plot.h"
#include "typed_command.h"
#include "usb_context.h"
#include "verdicts.h"

namespace {

constexpr int kStatusNoBoard = 1;
constexpr int kStatusWriteError = 1;
constexpr int kStatusBadUse = 2;
constexpr int kStatusBadFigure = 3;

int badUse(const std::string& reason) {
    std::fprintf(stderr, "boardcheck: %s\n", reason.c_str());
    return kStatusBadUse;
}

// The plot's file, opened before the run; written at the end.
class PlotFile {
public:
    bool open(const std::string& path, std::string& error) { return file_.open(path, error); }
    void discard() { file_.discard(); }
    bool write(const PlotTrace& trace, double seconds, std::string& error) {
        if (std::FILE* out = file_.begin()) {
            writePlot(out, trace, seconds);
            file_.checkWrite();
        }
        return file_.close(error);
    }

private:
    OutputFile file_;
};

// The files the run writes.
struct RunFiles {
    CsvCapture capture;
    PlotFile plot;

    // Nothing was measured: leave no empty capture or plot behind.
    void discard() {
        capture.discard();
        plot.discard();
    }
};

// Opens the files asked for; false, with the reason, when one cannot be.
bool openFiles(const CheckOptions& options, RunFiles& files, std::string& error) {
    return (options.csvPath.empty() || files.capture.open(options.csvPath, error)) &&
           (options.plotPath.empty() || files.plot.open(options.plotPath, error));
}

// With --json standard output carries the JSON alone: the summary goes to a
// copy of it, and what the board library prints goes to standard error.
std::FILE* takeStandardOutputForJson() {
    std::fflush(stdout);
    const int copy = dup(STDOUT_FILENO);
    if (copy < 0) return nullptr;
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return fdopen(copy, "w");
}

bool hangUpIgnored() {
    struct sigaction current {};
    return sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// What the run measured.
struct Measured {
    RunResult run;
    RunningFigures figures;  // in bounded memory, however long the run
    PlotTrace trace;
    bool liveViewShown = false;
};

Measured measureBoard(KestovaUsbDevice& board, const CheckOptions& options,
                      const std::atomic<bool>& stop, RunFiles& files) {
    std::unique_ptr<LiveView> live;
    if (!options.json && isatty(STDOUT_FILENO))
        live = std::make_unique<LiveView>(stdout, options.seconds);
    files.capture.begin();
    Measured measured;
    measured.run = measure(
        board, options.seconds, stop,
        [&](const Sample& sample) {
            measured.figures.add(sample);
            measured.trace.add(sample);
            files.capture.write(sample);
            if (live) live->add(sample);
        },
        [&](double elapsed) {
            if (!live) return;
            live->draw(elapsed);
            checkOutput(stdout);
        },
        std::chrono::milliseconds(live ? 250 : 100));
    if (live && measured.run.end != RunEnd::NotStarted) {
        live->finish(measured.run.seconds);
        checkOutput(stdout);
        measured.liveViewShown = true;
    }
    return measured;
}

// Prints the summary; the verdicts on the figures.
std::vector<JudgedFigure> reportSummary(const Measured& measured, const CheckOptions& options,
                                        std::FILE* summaryOut) {
    const RunResult& run = measured.run;
    if (run.end == RunEnd::Unplugged) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "boardcheck: the board went away after %.1f s; what was measured until "
                      "then:\n",
                      run.seconds);
        writeChecked(stdout, line);
    }
    const Figures figures = measured.figures.figures(run.seconds);
    std::vector<JudgedFigure> judged = judgeFigures(figures);
    if (options.json) writeChecked(summaryOut, jsonSummary(figures, judged, run.end));
    else
        writeChecked(summaryOut,
                     (measured.liveViewShown ? "\n" : "") + summaryText(figures, judged, run.end));
    return judged;
}

// Writes out the capture and the plot; false when one failed (said why).
bool closeFiles(const Measured& measured, RunFiles& files) {
    std::string error;
    bool written = files.capture.close(error);
    if (!written) std::fprintf(stderr, "boardcheck: %s\n", error.c_str());
    if (!files.plot.write(measured.trace, measured.run.seconds, error)) {
        std::fprintf(stderr, "boardcheck: %s\n", error.c_str());
        written = false;
    }
    return written;
}

// A lost line of the console outweighs every other ending.
int endWith(int status) {
    if (!outputFailed()) return status;
    reportOutputFailure();
    return kStatusWriteError;
}

int exitStatus(const Measured& measured, const std::vector<JudgedFigure>& judged,
               bool filesWritten) {
    if (measured.run.end == RunEnd::Unplugged) return kStatusNoBoard;
    if (overallVerdict(judged) == Verdict::Bad) return kStatusBadFigure;
    return filesWritten ? 0 : kStatusBadUse;
}

}  // namespace

int main(int argc, char** argv) {
    openStandardDescriptors();
    // Tests and pipes read the console: every line goes out at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const ParsedCommandLine parsed = parseCheckOptions(argc, argv);
    if (!parsed.options) {
        if (parsed.exitStatus != 0) std::fputs(parsed.message.c_str(), stderr);
        else writeChecked(stdout, parsed.message);
        return endWith(parsed.exitStatus);
    }
    const CheckOptions& options = *parsed.options;
    if (outputFailed()) return endWith(0);  // nowhere for the summary to go

    std::string error;
    RunFiles files;
    if (!openFiles(options, files, error)) return badUse(error);
    std::FILE* summaryOut = stdout;
    if (options.json && !(summaryOut = takeStandardOutputForJson()))
        return badUse("cannot set up --json");

    // Declared first, so that it ends after the board.
    UsbContext usb;
    std::unique_ptr<KestovaUsbDevice> board;
    if (!usb.findBoard(board)) {
        files.discard();
        writeChecked(stdout, "Cannot find Kestova Board.\n");
        // What to do next; for a board this user may not open, the board
        // library has said it.
        if (usb.lastOpenError() != LIBUSB_ERROR_ACCESS)
            std::fprintf(stderr,
                         "boardcheck: plug the board in (USB 16c0:05dc) and run boardcheck again; "
                         "without one, %s -- %s measures an emulated board\n",
                         command_line::commandFor("emulator", "boardsim").c_str(),
                         command_line::commandFor("check", "boardcheck").c_str());
        return endWith(kStatusNoBoard);
    }

    // The run ends in its own time and still prints its summary. A closed
    // terminal or a dropped ssh ends it as Ctrl+C does, with a whole
    // capture; under nohup SIGHUP stays ignored.
    const signals::StopFlag stop = hangUpIgnored() ? signals::StopFlag{SIGINT, SIGTERM}
                                                   : signals::StopFlag{SIGINT, SIGTERM, SIGHUP};
    const Measured measured = measureBoard(*board, options, stop.raised(), files);
    if (measured.run.end == RunEnd::NotStarted) {
        // Opened, but interface 0 could not be taken from a kernel driver.
        files.discard();
        writeChecked(stdout,
                     "boardcheck: the board cannot be read in the background; nothing "
                     "measured.\n");
        return endWith(kStatusNoBoard);
    }
    const std::vector<JudgedFigure> judged = reportSummary(measured, options, summaryOut);
    const bool written = closeFiles(measured, files);
    if (summaryOut != stdout) std::fclose(summaryOut);
    return endWith(exitStatus(measured, judged, written));
}
