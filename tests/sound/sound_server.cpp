/*
 * Gives audio tests a PulseAudio daemon, or a mute socket in its place, and a timed recording of
 * what was played. Constructors report failure through problem_, so ready() or started() has to be
 * checked before going on. The daemon's constructor returns once its socket exists; clients then
 * find it through clientEnvironment(), and a parec child writes the monitor to a raw file. A
 * watcher thread logs that file's growth in growth_ under mutex_, and the timing queries turn the
 * log into frame numbers and moments.
 */
#include "sound_server.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace sound {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

}  // namespace

SoundServer::SoundServer(std::chrono::milliseconds timeout) {
    // Returning here leaves daemon_ null, which is why the other methods test it first.
    if (root_.path().empty()) {
        problem_ = "cannot make a directory for the sound server";
        return;
    }
    std::error_code error;
    for (const char* folder : {"runtime", "home"}) {
        std::filesystem::create_directory(root_.path() / folder, error);
        std::filesystem::permissions(root_.path() / folder, std::filesystem::perms::owner_all,
                                     error);
    }
    const std::filesystem::path socket = root_.path() / "native";

    process::ChildOptions options;
    // No default script: only the two modules asked for. Anonymous clients
    // are fine on a socket in a private directory, whatever their HOME.
    options.argv = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        "--realtime=no",
        "--high-priority=no",
        "--log-target=stderr",
        "--load=module-null-sink sink_name=rec",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()};
    // HOME and the runtime and state paths all point inside root_, which keeps the user's own
    // PulseAudio settings and daemon out of the test.
    options.environment = {"HOME=" + (root_.path() / "home").string(),
                           "XDG_CONFIG_HOME=" + (root_.path() / "home").string(),
                           "XDG_RUNTIME_DIR=" + (root_.path() / "runtime").string(),
                           "PULSE_RUNTIME_PATH=" + (root_.path() / "runtime").string(),
                           "PULSE_STATE_PATH=" + (root_.path() / "home").string(),
                           "DISPLAY"};
    // Covers a test process that dies without running the destructor, which would otherwise leave
    // the daemon behind.
    options.parentDeathSignal = SIGTERM;
    daemon_ = std::make_unique<process::ChildProcess>(options);
    if (!daemon_->started() || !daemon_->error().empty()) {
        problem_ = "cannot start pulseaudio: " + daemon_->error();
        return;
    }
    const auto deadline = Clock::now() + timeout;
    // The process runs before its socket exists, so a client started too early would be refused.
    // Checking running() on each pass reports an early death at once, with the daemon's log,
    // instead of after the whole timeout.
    while (!std::filesystem::exists(socket, error)) {
        if (!daemon_->running()) {
            problem_ = "pulseaudio ended: " + daemon_->standardError();
            return;
        }
        if (Clock::now() > deadline) {
            problem_ = "pulseaudio made no socket: " + daemon_->standardError();
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
}

SoundServer::~SoundServer() {
    resume();  // a stopped daemon would not take its SIGTERM
    if (daemon_) daemon_->stop(SIGTERM, 2s);
    daemon_.reset();
}

std::vector<std::string> SoundServer::clientEnvironment() const {
    return {"PULSE_SERVER=unix:" + (root_.path() / "native").string(),
            "PULSE_RUNTIME_PATH=" + (root_.path() / "runtime").string()};
}

std::string SoundServer::log() const { return daemon_ ? daemon_->standardError() : ""; }

bool SoundServer::pause() { return daemon_ && daemon_->sendSignal(SIGSTOP); }

bool SoundServer::resume() { return daemon_ && daemon_->sendSignal(SIGCONT); }

// SIGKILL also ends a daemon that pause() has stopped. True means the exit was seen within 5 s, so
// the caller can rely on the daemon being gone.
bool SoundServer::kill() {
    if (!daemon_ || !daemon_->sendSignal(SIGKILL)) return false;
    return daemon_->waitForExit(5s).has_value();
}

SilentSoundServer::SilentSoundServer() {
    if (root_.path().empty()) {
        problem_ = "cannot make a directory for the silent server";
        return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (root_.path() / "native").string();
    // The path needs room for a final zero: copy() writes none, and the zeroed address supplies
    // it. A path exactly as long as sun_path is therefore refused too.
    if (path.size() >= sizeof address.sun_path) {
        problem_ = "socket path too long: " + path;
        return;
    }
    path.copy(address.sun_path, path.size());
    // No accept() follows: the kernel completes connections into the backlog of 16. SOCK_CLOEXEC
    // keeps the descriptor out of programs the test starts.
    listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening_ < 0 ||
        bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening_, 16) != 0) {
        problem_ = "cannot listen on " + path + ": " + std::strerror(errno);
    }
}

SilentSoundServer::~SilentSoundServer() {
    if (listening_ >= 0) close(listening_);
}

std::vector<std::string> SilentSoundServer::clientEnvironment() const {
    return {"PULSE_SERVER=unix:" + (root_.path() / "native").string(),
            "PULSE_RUNTIME_PATH=" + root_.path().string()};
}

SinkRecording::SinkRecording(const SoundServer& server, std::filesystem::path file)
    : file_(std::move(file)) {
    process::ChildOptions options;
    // The source is the monitor of the sink the daemon loads as "rec". The low latency makes the
    // file grow in small steps, which keeps the arrival times in growth_ close to the sound.
    options.argv = {"parec",
                    "-d",
                    "rec.monitor",
                    "--raw",
                    "--format=s16le",
                    "--channels=1",
                    "--rate=" + std::to_string(kRecordingRate),
                    "--latency-msec=2",
                    file_.string()};
    options.environment = server.clientEnvironment();
    options.environment.push_back("HOME=" + (server.directory() / "home").string());
    options.parentDeathSignal = SIGTERM;
    parec_ = std::make_unique<process::ChildProcess>(options);
    if (!parec_->started() || !parec_->error().empty()) {
        problem_ = "cannot start parec: " + parec_->error();
        return;
    }
    // Set before the thread starts, or watch() could find it false and end at once.
    watching_ = true;
    watcher_ = std::thread([this] { watch(); });
}

SinkRecording::~SinkRecording() { stop(); }

// Until parec creates the file, file_size() fails and nothing is logged. A mono 16-bit frame is
// two bytes, so 882 bytes count as 441 frames, or 10 ms.
void SinkRecording::watch() {
    std::size_t last = 0;
    while (watching_) {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(file_, error);
        const Clock::time_point now = Clock::now();
        if (!error && bytes / 2 != last) {
            last = bytes / 2;
            std::lock_guard<std::mutex> lock(mutex_);
            growth_.emplace_back(now, last);
        }
        std::this_thread::sleep_for(500us);
    }
}

bool SinkRecording::waitForFrames(std::size_t frames, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // framesSoFar() takes mutex_ itself, so this loop must not hold it. A parec that has ended
    // stops the wait early, since no more frames would come.
    while (framesSoFar() < frames) {
        if (Clock::now() > deadline || !parec_ || !parec_->running()) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::size_t SinkRecording::framesSoFar() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return growth_.empty() ? 0 : growth_.back().second;
}

void SinkRecording::stop() {
    if (parec_) parec_->stop(SIGTERM, 2s);
    watching_ = false;
    // The destructor calls stop() again after an explicit stop; the thread is no longer joinable
    // then and the join is skipped.
    if (watcher_.joinable()) watcher_.join();
}

// A missing file gives an empty vector, and an odd last byte, from a write still under way, is
// dropped.
std::vector<std::int16_t> SinkRecording::samples() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t sample = 0;
    // s16le, read on a little-endian machine as it lies.
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

std::optional<Clock::time_point> SinkRecording::heardAt(std::size_t frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Frames count from zero, so a file of N frames holds frames 0 to N-1; hence the strict
    // comparison.
    const auto arrived = std::find_if(growth_.begin(), growth_.end(),
                                      [frame](const auto& step) { return step.second > frame; });
    if (arrived == growth_.end()) return std::nullopt;
    // With 1000 frames in the file, frame 558 has 441 behind it, so it was heard 10 ms before that
    // growth was seen.
    const std::size_t behind = arrived->second - frame - 1;
    return arrived->first - std::chrono::microseconds(behind * 1000000 / kRecordingRate);
}

// Takes the count from the last growth before `moment`. With 441 frames logged at 10 ms and 882 at
// 20 ms, a moment of 15 ms gives 441. Before the first growth it is 0, and after the last one the
// final count.
std::size_t SinkRecording::frameAt(Clock::time_point moment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto after = std::find_if(growth_.begin(), growth_.end(),
                                    [moment](const auto& step) { return step.first >= moment; });
    if (after == growth_.end()) return growth_.empty() ? 0 : growth_.back().second;
    return after == growth_.begin() ? 0 : std::prev(after)->second;
}

}  // namespace sound
