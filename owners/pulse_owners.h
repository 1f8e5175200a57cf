#pragma once

#include <memory>

#include <pulse/pulseaudio.h>

// Owners of PulseAudio client objects: the game's event loop, its connection
// to the server and its playback stream. Each drops its reference (or frees
// the loop) when it goes; the loop must be stopped first.

struct PulseLoopRelease {
    void operator()(pa_threaded_mainloop* loop) const { pa_threaded_mainloop_free(loop); }
};
using PulseLoopOwner = std::unique_ptr<pa_threaded_mainloop, PulseLoopRelease>;

struct PulseContextRelease {
    void operator()(pa_context* context) const { pa_context_unref(context); }
};
using PulseContextOwner = std::unique_ptr<pa_context, PulseContextRelease>;

struct PulseStreamRelease {
    void operator()(pa_stream* stream) const { pa_stream_unref(stream); }
};
using PulseStreamOwner = std::unique_ptr<pa_stream, PulseStreamRelease>;
