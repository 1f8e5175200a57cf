/*
 * Runs the game as a child process on a private X server and an emulated USB bus, and lets a test
 * act as board, player and onlooker. Input goes in as board records or as window events; what the
 * game did comes back through the bus's event log, captured screens and the child's output. The
 * constructor brings the parts up in order of dependence and the destructor takes them down again.
 * Most waits compare against a count of events or lines, so a caller has to know the count from
 * before its action. The latest captured screen is kept for the files of a failed test.
 */
#include "game_run.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "game_paths.h"
#include "support/png_file.h"
#include "support/screenshot.h"
#include "support/x_input.h"

#include <X11/keysym.h>

namespace {

bool isRecordAnswer(const boardemu::Event& event, boardemu::DeviceId board,
                    const boardemu::Record& record) {
    // The four-iterator form of equal compares lengths too, so an answer cut short does not pass
    // for the record.
    return event.kind == boardemu::EventKind::Answer && event.device == board &&
           event.status == 0 &&
           std::equal(record.begin(), record.end(), event.data.begin(), event.data.end());
}

}  // namespace

// Stops at the first step that fails and leaves the reason in problem_. Members of later steps
// stay null, hence the pointer checks in several methods below.
GameRun::GameRun(const GameRunOptions& options) {
    // The X server first: it is to run without the emulated bus, whose
    // directory the testbed puts into this process's environment.
    xvfb_ = std::make_unique<screen::XvfbServer>(std::chrono::seconds(10), options.screenWidth,
                                                 options.screenHeight, options.screenDepth,
                                                 options.screenCount, options.serverArguments);
    if (!xvfb_->running()) {
        problem_ = "X server: " + xvfb_->startError();
        return;
    }
    bus_ = std::make_unique<boardemu::UsbTestbed>();
    const auto addBoard = [this](const std::vector<std::uint8_t>& portPath) {
        boardemu::DeviceSetup setup;
        setup.portPath = portPath;
        // A path of more than one port runs through a hub, which is added before the board: for
        // {1, 4} the hub goes at {1} and the board at its port 4.
        if (setup.portPath.size() > 1) {
            const std::vector<std::uint8_t> hub(setup.portPath.begin(), setup.portPath.end() - 1);
            bus_->addHub(setup.busNumber, hub);
        }
        const boardemu::DeviceId board = bus_->addDevice(setup);
        if (board == boardemu::kNoDevice) problem_ = "emulated board: " + bus_->error();
        return board;
    };
    // The lambda has already filled problem_ when it returns kNoDevice, so leaving is enough here.
    if (options.boardPlugged && (board_ = addBoard(options.boardPortPath)) == boardemu::kNoDevice)
        return;
    if (options.secondBoardPortPath &&
        (second_ = addBoard(*options.secondBoardPortPath)) == boardemu::kNoDevice)
        return;
    if (second_ != boardemu::kNoDevice && !bus_->setNode(second_, options.secondBoardNode)) {
        problem_ = "cannot set the second board's node";
        return;
    }
    x_ = std::make_unique<screen::XConnection>(xvfb_->display());
    if (!x_->isOpen()) {
        problem_ = "cannot connect to the X server " + xvfb_->display();
        return;
    }
    // Runs with the display open but no game yet, so whatever it sets up on the screen is there
    // when the game starts.
    if (options.beforeStart) options.beforeStart(*x_);

    process::ChildOptions game;
    game.argv = {(options.program.empty() ? galleryProgram() : options.program).string()};
    game.argv.insert(game.argv.end(), options.arguments.begin(), options.arguments.end());
    const PlayerHome* home = options.home;
    // A home passed in remains the caller's; one made here is owned by the run and outlives the
    // game.
    if (home == nullptr) {
        ownHome_ = std::make_unique<PlayerHome>();
        home = ownHome_.get();
    }
    game.environment = home->environment();
    game.environment.insert(game.environment.end(), options.environment.begin(),
                            options.environment.end());
    game.environment.push_back("DISPLAY=" + xvfb_->display());
    game.workingDirectory =
        (options.workingDirectory.empty() ? gameAssetDir() : options.workingDirectory).string();
    // Taken before the spawn, so times measured from it include the start of the process.
    startedAt_ = std::chrono::steady_clock::now();
    game_ = bus_->spawn(game);
    if (!game_ || !game_->started()) {
        // Without a child object only the bus can tell the reason; with one that did not start,
        // the child can.
        problem_ = "cannot start gallery: " + (game_ ? game_->error() : bus_->error());
    }
}

// The explicit resets fix the order whatever order the members are declared in: the game goes
// before the bus and display it uses, the connection before its server, and the home last.
GameRun::~GameRun() {
    game_.reset();  // kills the game if it still runs
    x_.reset();
    bus_.reset();
    xvfb_.reset();
    ownHome_.reset();
}

bool GameRun::holdBoard(const boardemu::RecordFields& fields, std::chrono::milliseconds timeout) {
    // Remembered before the board has taken them, so fields_ changes even when the call returns
    // false. The overload with an index leaves fields_ alone.
    fields_ = fields;
    return holdBoard(0, fields, timeout);
}

bool GameRun::holdBoard(std::size_t which, const boardemu::RecordFields& fields,
                        std::chrono::milliseconds timeout) {
    // Counted before the record is set: an earlier answer with the same bytes cannot satisfy the
    // wait, and one given right after the change is not overlooked.
    const std::size_t from = eventCount();
    const boardemu::Record record = boardemu::formatRecord(fields);
    if (!bus_->setRecord(board(which), record)) return false;
    return waitForAnswer(board(which), record, from, timeout);
}

std::size_t GameRun::pollsAnswered() const {
    return bus_ ? bus_->events().count(boardemu::EventKind::Answer, board_) : 0;
}

bool GameRun::waitForPolls(std::size_t count, std::chrono::milliseconds timeout) {
    // The log counts from the start of the run, so the wait is for a total: with 40 answers so far
    // and a count of 2, it ends at 42.
    return bus_->events().waitForCount(boardemu::EventKind::Answer, pollsAnswered() + count,
                                       timeout, board_);
}

bool GameRun::unplugBoard() { return bus_->unplug(board_); }

bool GameRun::plugBoardIn() { return bus_->plug(board_); }

bool GameRun::unplugBoard(std::size_t which) { return bus_->unplug(board(which)); }

bool GameRun::plugBoardIn(std::size_t which) { return bus_->plug(board(which)); }

std::size_t GameRun::eventCount() const {
    std::size_t count = 0;
    // The condition holds at its first look, which turns the wait into a plain read of the log's
    // size.
    bus_->events().waitUntil(
        [&count](const std::vector<boardemu::Event>& events) {
            count = events.size();
            return true;
        },
        0ms);
    return count;
}

bool GameRun::waitForAnswer(boardemu::DeviceId board, const boardemu::Record& record,
                            std::size_t fromEvent, std::chrono::milliseconds timeout) const {
    // The condition runs after every appended event: it looks at each event once.
    std::size_t next = fromEvent;
    return bus_->events().waitUntil(
        [&](const std::vector<boardemu::Event>& events) {
            // The position outlives each call of the condition: starting at 10 with 12 events, it
            // checks 10 and 11, and the next call goes on at 12. This relies on the log only
            // growing.
            for (; next < events.size(); ++next) {
                if (isRecordAnswer(events[next], board, record)) return true;
            }
            return false;
        },
        timeout);
}

std::optional<screen::RgbImage> GameRun::screenshot() {
    if (!x_) return std::nullopt;
    std::optional<screen::RgbImage> shot = screen::captureScreen(*x_);
    // A failed capture leaves the previous image and its time in place.
    if (shot) {
        lastShot_ = shot;
        lastShotTime_ = std::chrono::steady_clock::now();
    }
    return shot;
}

std::optional<screen::RgbImage> GameRun::waitForScreen(
    const std::function<bool(const screen::RgbImage&)>& accept, std::chrono::milliseconds timeout,
    std::chrono::milliseconds interval) {
    if (!x_) return std::nullopt;
    return screen::waitForScreen(
        *x_, timeout,
        [&](const screen::RgbImage& image) {
            // Refused images are kept as well, so after a timeout the last one shows what was
            // there instead. The time is set before accept runs and leaves out the work of judging
            // the image.
            lastShot_ = image;
            lastShotTime_ = std::chrono::steady_clock::now();
            return accept(image);
        },
        interval);
}

std::optional<screen::WindowInfo> GameRun::gameWindow(std::chrono::milliseconds timeout) {
    // Only a window that was found is remembered; after a failure the next call searches again.
    // Once found, it is returned without another look at the screen, even after the game has
    // ended.
    if (!window_ && x_) window_ = screen::waitForViewableWindow(*x_, timeout);
    return window_;
}

bool GameRun::pressEscape() {
    const std::optional<screen::WindowInfo> window = gameWindow();
    return window && screen::sendKeyToWindow(*x_, *window, XK_Escape);
}

bool GameRun::requestWindowClose() {
    const std::optional<screen::WindowInfo> window = gameWindow();
    return window && screen::requestWindowClose(*x_, window->id);
}

std::string GameRun::output() const { return game_ ? game_->standardOutput() : std::string(); }

std::string GameRun::errorOutput() const { return game_ ? game_->standardError() : std::string(); }

std::size_t GameRun::countLines(std::string_view line, Stream stream) const {
    // A copy, so the scan works on a fixed text while the game may go on printing.
    const std::string text = stream == Stream::Output ? output() : errorOutput();
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // a line still being written
        // The whole line must match: "HIT\nHIT 2\nHIT" counts 1 for "HIT", as the second line is
        // longer and the third has no newline yet.
        if (std::string_view(text).substr(start, end - start) == line) ++count;
        start = end + 1;
    }
    return count;
}

bool GameRun::waitForOutput(std::string_view text, std::chrono::milliseconds timeout) const {
    return game_ && game_->waitForOutput(text, timeout);
}

bool GameRun::waitForLines(std::string_view line, std::size_t count,
                           std::chrono::milliseconds timeout, Stream stream) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The count is a total since the game started, so a caller waiting for one more passes the
    // earlier count plus 1. Lines already there succeed even with a timeout of zero.
    while (countLines(line, stream) < count) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::optional<process::ExitStatus> GameRun::waitForExit(std::chrono::milliseconds timeout) {
    if (!game_) return std::nullopt;
    return game_->waitForExit(timeout);
}

std::filesystem::path GameRun::saveArtifacts(const std::string& name) {
    const std::filesystem::path prefix = artifactDir() / name;
    std::error_code ignored;
    std::filesystem::create_directories(artifactDir(), ignored);
    // The image the test last judged, which may differ from the screen by now. The second capture
    // bypasses screenshot() and so does not replace it.
    if (lastShot_) screen::saveScreenshot(*lastShot_, artifactDir(), name + "-last-seen");
    if (x_ && x_->isOpen()) {
        if (std::optional<screen::RgbImage> now = screen::captureScreen(*x_)) {
            screen::saveScreenshot(*now, artifactDir(), name + "-at-end");
        }
    }
    std::ofstream(prefix.string() + "-output.txt") << output() << "\n--- stderr ---\n"
                                                   << errorOutput();
    return prefix;
}
