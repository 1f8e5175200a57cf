#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "match_countdown.h"
#include "sound_clip.h"
#include "sound_mixer.h"
#include "sound_output.h"

// The last three are the arcade's: a menu choice, a hit in precision's
// centre ring, a quick draw's false start.
enum class GameSound { Shot, Hit, Tick, MatchEnd, MenuChoice, RingHit, FalseStart };

// What the player chose for the sound (the shell takes it from the options).
struct SoundChoice {
    bool on = true;       // off: --mute, [sound] enabled=false
    bool asked = false;   // --sound on the command line: say so when there is none
    double volume = 1.0;  // 0..1, the gain of every sound
};

// The game's sounds, read from the working directory: shot.wav, hit.wav,
// tick.wav, end.wav, played through the sound server (SoundOutput). Sound
// shows nothing: a machine without a server, or with one that does not
// answer, plays silently, and says so only when the player asked for sound
// on the command line (one line on stderr); a server lost during the game
// leaves it silent. A sound file that is missing or damaged, or no regular
// file of a sensible size (a FIFO or a device is not waited for), is named
// once on stdout and left out.
//
// Playing never waits: play() hands the sound to the mixer and returns;
// when all kSlots are busy the sound is dropped. Main thread.
class SoundBoard {
public:
    static constexpr std::size_t kSlots = SoundMixer::kSlots;  // sounds that may play at once

    SoundBoard() = default;
    ~SoundBoard() = default;  // stops the sounds without waiting for the server
    SoundBoard(const SoundBoard&) = delete;
    SoundBoard& operator=(const SoundBoard&) = delete;

    // Starts the output unless the choice mutes the game; waits for the
    // server a second or two at most.
    void open(const SoundChoice& choice);
    // After open: the arcade's sounds too (menu.wav, ring.wav, false.wav),
    // named as the others when they cannot be read.
    void openArcadeSounds();
    // Starts `sound` and returns at once: true when it plays; false when
    // silent, without that sound, or with every slot busy (then dropped).
    bool play(GameSound sound) const;
    // In each play frame: a tick as each of the match's last five seconds
    // begins, the end sound as it ends (see MatchCountdown).
    void countDown(double matchEndTime, double remaining);

private:
    MatchCountdown countdown_;
    float gain_ = 1.0f;
    // Declared in the order of creation: the output stops before the mixer
    // and the clips it plays go.
    std::array<std::optional<SoundClip>, 7> clips_;  // by GameSound; empty: not played
    std::unique_ptr<SoundMixer> mixer_;
    std::unique_ptr<SoundOutput> output_;
};
