#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boardemu/usb_testbed.h"
#include "player_home.h"
#include "support/rgb_image.h"
#include "support/x_connection.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

using namespace std::chrono_literals;

struct GameRunOptions {
    // The program to run in the game's place (a benchmark's bare Allegro
    // program); empty: `gallery`.
    std::filesystem::path program;
    std::vector<std::string> arguments;  // for `program`, e.g. the game's options
    // The player's settings and saved aims; none: a fresh, empty home of the
    // run's own. Borrowed; must outlive the run.
    const PlayerHome* home = nullptr;
    // More changes to the game's environment, after the home's: "NAME=VALUE"
    // (e.g. a sound server to play on), or a bare "NAME" to remove it.
    std::vector<std::string> environment;
    // The board's place on the bus (see boardemu::DeviceSetup).
    std::vector<std::uint8_t> boardPortPath{1};
    // False: an emulated USB bus with nothing on it.
    bool boardPlugged = true;
    // A second board on the same bus, at this place (a two-player game),
    // and what opening its node finds.
    std::optional<std::vector<std::uint8_t>> secondBoardPortPath;
    boardemu::NodeKind secondBoardNode = boardemu::NodeKind::Normal;
    // The X server's screen; the game's own full-screen mode needs 1280 x 720.
    int screenWidth = screen::XvfbServer::kGameWidth;
    int screenHeight = screen::XvfbServer::kGameHeight;
    int screenDepth = 24;
    int screenCount = 1;  // more: X screens :N.1, ... of the same size, each a monitor
    std::vector<std::string> serverArguments;  // more for Xvfb, e.g. -fbdir DIR
    // The game reads its assets from here.
    std::filesystem::path workingDirectory;  // empty: the build's asset directory
    // Runs on the harness's X connection after the server is up and before
    // the game starts, e.g. to watch the screen for windows.
    std::function<void(screen::XConnection&)> beforeStart;
};

// One run of `gallery` as a player meets it: a private X server with a
// 1280 x 720 screen (or the options' size), a private emulated USB bus with the board plugged in,
// and the game started on both in its asset directory with its console
// captured. The destructor ends the game (SIGKILL if it still runs), then the
// bus, then the server; nothing is left behind.
//
// Everything here runs on the thread that made the object (the test's). All
// waits are bounded by their time-out. The process may hold one GameRun at a
// time (the emulated bus is process-wide).
class GameRun {
public:
    explicit GameRun(const GameRunOptions& options = {});
    ~GameRun();

    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The game was started; otherwise problem() says what failed.
    bool started() const { return game_ != nullptr && game_->started(); }
    const std::string& problem() const { return problem_; }

    // --- the board in the player's hand ---------------------------------
    boardemu::UsbTestbed& bus() { return *bus_; }
    boardemu::DeviceId board() const { return board_; }
    // With a second board: 0 is the first board, 1 the second; the other
    // board operations act on the first.
    boardemu::DeviceId board(std::size_t which) const { return which == 0 ? board_ : second_; }
    bool holdBoard(std::size_t which, const boardemu::RecordFields& fields,
                   std::chrono::milliseconds timeout = 5s);
    bool unplugBoard(std::size_t which);
    bool plugBoardIn(std::size_t which);

    // Makes the board answer `fields` from now on, then waits until the game
    // has received that record in a poll. False on time-out.
    bool holdBoard(const boardemu::RecordFields& fields, std::chrono::milliseconds timeout = 5s);
    // The record the board answers now.
    boardemu::RecordFields boardFields() const { return fields_; }
    // Board polls answered so far.
    std::size_t pollsAnswered() const;
    // Waits until `count` more polls have been answered. False on time-out.
    bool waitForPolls(std::size_t count, std::chrono::milliseconds timeout = 5s);

    bool unplugBoard();
    bool plugBoardIn();

    // --- the screen -----------------------------------------------------
    screen::XConnection& x() { return *x_; }
    const std::string& display() const { return xvfb_->display(); }

    // A screenshot, remembered as the last one seen (saved when a test fails).
    std::optional<screen::RgbImage> screenshot();
    // When the last screenshot was taken (just after its capture).
    std::chrono::steady_clock::time_point lastShotTime() const { return lastShotTime_; }
    // Screenshots until `accept` takes one; nothing on time-out.
    std::optional<screen::RgbImage> waitForScreen(
        const std::function<bool(const screen::RgbImage&)>& accept,
        std::chrono::milliseconds timeout = 10s, std::chrono::milliseconds interval = 20ms);
    // The game's window once it is shown.
    std::optional<screen::WindowInfo> gameWindow(std::chrono::milliseconds timeout = 10s);
    // Escape on the game's window; a window manager's close request.
    bool pressEscape();
    bool requestWindowClose();

    // --- the console and the end ------------------------------------------
    std::string output() const;
    std::string errorOutput() const;
    // Lines of the output (or of standard error) that are exactly `line`
    // (without the line end).
    enum class Stream { Output, Errors };
    std::size_t countLines(std::string_view line, Stream stream = Stream::Output) const;
    bool waitForOutput(std::string_view text, std::chrono::milliseconds timeout = 10s) const;
    // Waits until at least `count` lines of the output are exactly `line`.
    bool waitForLines(std::string_view line, std::size_t count,
                      std::chrono::milliseconds timeout = 10s,
                      Stream stream = Stream::Output) const;
    std::optional<process::ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    pid_t gamePid() const { return game_ ? game_->pid() : -1; }
    // The moment just before the game was started.
    std::chrono::steady_clock::time_point startedAt() const { return startedAt_; }

    // Writes the last screenshot, a fresh one when the screen is still up,
    // and the console output, as `name`-*.png / `name`-output.txt into the
    // artefact directory. Answers the files' common prefix.
    std::filesystem::path saveArtifacts(const std::string& name);

private:
    bool waitForAnswer(boardemu::DeviceId board, const boardemu::Record& record,
                       std::size_t fromEvent, std::chrono::milliseconds timeout) const;
    std::size_t eventCount() const;

    std::string problem_;
    // Declared in the order of construction; destroyed in reverse.
    std::unique_ptr<PlayerHome> ownHome_;
    std::unique_ptr<screen::XvfbServer> xvfb_;
    std::unique_ptr<boardemu::UsbTestbed> bus_;
    std::unique_ptr<screen::XConnection> x_;
    std::unique_ptr<process::ChildProcess> game_;
    boardemu::DeviceId board_ = boardemu::kNoDevice;
    boardemu::DeviceId second_ = boardemu::kNoDevice;
    boardemu::RecordFields fields_;
    std::optional<screen::WindowInfo> window_;
    std::optional<screen::RgbImage> lastShot_;
    std::chrono::steady_clock::time_point startedAt_;
    std::chrono::steady_clock::time_point lastShotTime_;
};
