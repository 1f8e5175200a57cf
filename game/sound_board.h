#pragma once

#include <array>
#include <cstddef>

#include "allegro_audio_owners.h"
#include "game_options.h"
#include "match_countdown.h"

enum class GameSound { Shot, Hit, Tick, MatchEnd };

// The game's sounds through Allegro's audio add-on, read from the working
// directory: shot.wav, hit.wav, tick.wav, end.wav. Sound shows nothing: a
// machine without an audio output plays silently, and says so only when the
// player asked for sound on the command line (one line on stderr). A sound
// file that is missing or damaged is named once on stdout and left out.
//
// Playing never waits: al_play_sample hands the sample to the mixer's
// thread and returns; when all kSlots are busy the sound is dropped. The
// output is set up for a short way to the speaker (see open()). Main thread.
class SoundBoard {
public:
    static constexpr std::size_t kSlots = 8;  // sounds that may play at once

    SoundBoard() = default;
    ~SoundBoard();  // stops the sounds and the audio add-on
    SoundBoard(const SoundBoard&) = delete;
    SoundBoard& operator=(const SoundBoard&) = delete;

    // Starts the output unless the options mute the game; after al_init.
    void open(const GameOptions& options);
    // Starts `sound` and returns at once: true when it plays; false when
    // silent, without that sound, or with every slot busy (then dropped).
    bool play(GameSound sound) const;
    // In each play frame: a tick as each of the match's last five seconds
    // begins, the end sound as it ends (see MatchCountdown).
    void countDown(double matchEndTime, double remaining);

private:
    MatchCountdown countdown_;
    bool audioInstalled_ = false;
    float gain_ = 1.0f;
    std::array<SampleOwner, 4> samples_;  // by GameSound; empty: not played
};
