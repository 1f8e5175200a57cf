#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "process/child_process.h"
#include "support/temporary_directory.h"

// Sound without a sound card: a PulseAudio daemon of this object's own, with
// one null sink ("rec") that plays in real time into nothing, and a recording
// of that sink's monitor. Each object has its own directory (runtime, home,
// socket), so that tests side by side never share a daemon; it works as root.
namespace sound {

inline constexpr int kRecordingRate = 44100;

class SoundServer {
public:
    // Starts the daemon and waits (at most `timeout`) for its socket.
    explicit SoundServer(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Stops the daemon and removes its directory.
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool ready() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    // Environment changes ("NAME=VALUE") that make a client play here.
    std::vector<std::string> clientEnvironment() const;
    const std::filesystem::path& directory() const { return root_.path(); }
    // The daemon's own log (its stderr).
    std::string log() const;
    // A server in trouble: stopped (SIGSTOP: it reads nothing and answers
    // nothing), running again (SIGCONT), or gone for good (SIGKILL).
    bool pause();
    bool resume();
    bool kill();

private:
    support::TemporaryDirectory root_{"gallery-sound"};
    std::string problem_;
    std::unique_ptr<process::ChildProcess> daemon_;
};

// A server that takes connections and never says a word: a Unix socket that
// listens and is never read. A client's connection completes in the kernel
// and its first request waits for an answer that does not come.
class SilentSoundServer {
public:
    SilentSoundServer();
    ~SilentSoundServer();
    SilentSoundServer(const SilentSoundServer&) = delete;
    SilentSoundServer& operator=(const SilentSoundServer&) = delete;

    bool ready() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    std::vector<std::string> clientEnvironment() const;

private:
    support::TemporaryDirectory root_{"gallery-silent-sound"};
    std::string problem_;
    int listening_ = -1;
};

// The sink's monitor recorded by parec into `file`: mono, 16-bit, 44.1 kHz,
// raw. A thread watches the file grow, which tells when each frame arrived.
class SinkRecording {
public:
    SinkRecording(const SoundServer& server, std::filesystem::path file);
    ~SinkRecording();  // stops the recording
    SinkRecording(const SinkRecording&) = delete;
    SinkRecording& operator=(const SinkRecording&) = delete;

    bool started() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    // Waits until the recording has been running for `length` (frames arrive).
    bool waitForFrames(std::size_t frames, std::chrono::milliseconds timeout);
    std::size_t framesSoFar() const;
    // Ends parec and the watcher; the file keeps what was recorded.
    void stop();
    // What the file holds now.
    std::vector<std::int16_t> samples() const;
    // When frame `frame` was heard: the moment its bytes reached the file,
    // less the time of the frames written with it behind it. Nothing for a
    // frame not yet recorded.
    std::optional<std::chrono::steady_clock::time_point> heardAt(std::size_t frame) const;
    // The first frame heard at or after `moment` (the frame count then).
    std::size_t frameAt(std::chrono::steady_clock::time_point moment) const;

private:
    void watch();

    std::filesystem::path file_;
    std::string problem_;
    std::unique_ptr<process::ChildProcess> parec_;
    std::atomic<bool> watching_{false};
    std::thread watcher_;
    mutable std::mutex mutex_;
    // (moment, file size in frames) at each change seen; guarded by mutex_.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::size_t>> growth_;
};

}  // namespace sound
