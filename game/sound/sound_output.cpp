/*
 * Connects to the sound server and feeds a playback stream from the mixer. open() starts
 * libpulse's event thread and waits on stateChanged_ while callbacks on that thread move things
 * on: a ready context leads to openStream(), a ready stream settles on Playing, and a failure of
 * either settles on Failed. From then on onWritable() pulls frames from the mixer as the server
 * asks for them. state_ is shared between the threads under stateMutex_.
 */
#include "sound_output.h"

namespace {

constexpr unsigned kChannels = 2;
constexpr std::size_t kFrameBytes = kChannels * sizeof(std::int16_t);
// What the server is asked to keep queued; the stream starts once it is.
constexpr pa_usec_t kQueuedMicroseconds = 5000;

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::open(SoundMixer& mixer, std::chrono::milliseconds bound) {
    std::unique_ptr<SoundOutput> output(new SoundOutput(mixer));
    // When connect() fails, the destructor undoes the part that was done: loopRunning_ and the
    // owners record how far it got.
    if (!output->connect(bound)) return nullptr;
    return output;
}

bool SoundOutput::connect(std::chrono::milliseconds bound) {
    loop_.reset(pa_threaded_mainloop_new());
    if (!loop_) return false;
    context_.reset(pa_context_new(pa_threaded_mainloop_get_api(loop_.get()), "gallery"));
    if (!context_) return false;
    // Set before the event thread starts, so the loop's lock is not needed yet and no change of
    // state is missed.
    pa_context_set_state_callback(context_.get(), onContextState, this);
    // No server is started for the game: without one it plays silently.
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    if (pa_threaded_mainloop_start(loop_.get()) < 0) return false;
    loopRunning_ = true;
    std::unique_lock<std::mutex> lock(stateMutex_);
    // The predicate is tested before the first wait, so a result that settled earlier is not lost.
    // After a timeout state_ is still Connecting and the caller gets false.
    stateChanged_.wait_for(lock, bound, [this] { return state_ != State::Connecting; });
    return state_ == State::Playing;
}

SoundOutput::~SoundOutput() {
    // Closing the connection is local: the socket is closed, the stream
    // ends with it, and the event thread leaves its poll at once.
    if (loopRunning_) pa_threaded_mainloop_lock(loop_.get());
    // The callbacks go first, because disconnecting changes the states and would otherwise call
    // back into an object that is being destroyed.
    if (stream_) {
        pa_stream_set_write_callback(stream_.get(), nullptr, nullptr);
        pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
    }
    if (context_) {
        pa_context_set_state_callback(context_.get(), nullptr, nullptr);
        pa_context_disconnect(context_.get());
    }
    if (loopRunning_) {
        pa_threaded_mainloop_unlock(loop_.get());
        // Stopping joins the event thread, which may need the loop's lock to finish, so the lock
        // is released before this call.
        pa_threaded_mainloop_stop(loop_.get());
    }
    stream_.reset();
    context_.reset();
}

bool SoundOutput::lost() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return state_ == State::Failed;
}

void SoundOutput::settle(State state) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (state_ == State::Failed) return;  // for good
    state_ = state;
    stateChanged_.notify_all();
}

void SoundOutput::openStream() {
    const pa_sample_spec format{PA_SAMPLE_S16NE, SoundMixer::kOutputRate, kChannels};
    stream_.reset(pa_stream_new(context_.get(), "Game sounds", &format, nullptr));
    if (!stream_) {
        settle(State::Failed);
        return;
    }
    pa_stream_set_state_callback(stream_.get(), onStreamState, this);
    pa_stream_set_write_callback(stream_.get(), onWritable, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    // 5000 microseconds at 44100 Hz are 220.5 frames, rounded down to 220, or 880 bytes.
    attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kQueuedMicroseconds, &format));
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    if (pa_stream_connect_playback(stream_.get(), nullptr, &attributes, PA_STREAM_ADJUST_LATENCY,
                                   nullptr, nullptr) < 0)
        settle(State::Failed);
}

void SoundOutput::onContextState(pa_context* context, void* output) {
    auto* self = static_cast<SoundOutput*>(output);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: self->openStream(); break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: self->settle(State::Failed); break;
        default: break;
    }
}

void SoundOutput::onStreamState(pa_stream* stream, void* output) {
    auto* self = static_cast<SoundOutput*>(output);
    switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY: self->settle(State::Playing); break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED: self->settle(State::Failed); break;
        default: break;
    }
}

void SoundOutput::onWritable(pa_stream* stream, std::size_t bytes, void* output) {
    auto* self = static_cast<SoundOutput*>(output);
    // Whole frames of 4 bytes only: a request for 1026 bytes is answered with 1024.
    const std::size_t frames = bytes / kFrameBytes;
    if (frames == 0) return;
    self->frames_.resize(frames * kChannels);
    self->mixer_.mix(self->frames_.data(), frames);
    // With no free callback libpulse copies the data, so frames_ can be reused for the next
    // request.
    pa_stream_write(stream, self->frames_.data(), frames * kFrameBytes, nullptr, 0,
                    PA_SEEK_RELATIVE);
}
