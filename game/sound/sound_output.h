#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "pulse_owners.h"
#include "sound_mixer.h"

// The game's sound output: one playback stream on the PulseAudio server (or
// PipeWire's stand-in for it) that PULSE_SERVER or the session names, fed
// from a SoundMixer on libpulse's own event thread whenever the server asks
// for more. The stream asks the server to keep 5 ms queued
// (PULSE_LATENCY_MSEC sets another value), so that a hit is heard within
// the frame that scores it.
//
// Nothing here waits for the server longer than open()'s bound: a server
// that stops reading leaves the stream unfed, one that goes away leaves the
// game silent with the event thread asleep, and closing waits for neither.
class SoundOutput {
public:
    // Connects and opens the stream, waiting at most `bound` for the server;
    // nothing when no server answered in that time. `mixer` must outlive
    // the output.
    static std::unique_ptr<SoundOutput> open(SoundMixer& mixer, std::chrono::milliseconds bound);
    ~SoundOutput();  // closes the connection without waiting for the server
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // The server went away (or the stream failed): nothing plays any more.
    bool lost() const;

private:
    enum class State { Connecting, Playing, Failed };

    explicit SoundOutput(SoundMixer& mixer) : mixer_(mixer) {}
    bool connect(std::chrono::milliseconds bound);
    // On the event thread, with libpulse's lock held.
    void openStream();
    void settle(State state);
    static void onContextState(pa_context* context, void* output);
    static void onStreamState(pa_stream* stream, void* output);
    static void onWritable(pa_stream* stream, std::size_t bytes, void* output);

    SoundMixer& mixer_;
    // Declared in the order of creation; the loop's thread is stopped first.
    PulseLoopOwner loop_;
    PulseContextOwner context_;
    PulseStreamOwner stream_;
    bool loopRunning_ = false;
    std::vector<std::int16_t> frames_;  // the event thread's

    mutable std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    State state_ = State::Connecting;  // guarded by stateMutex_
};
