#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <vector>

#include "allegro_owners.h"
#include "arcade_mode.h"
#include "arcade_shot.h"
#include "initials_entry.h"
#include "player_tally.h"
#include "quick_draw.h"
#include "score_keeper.h"
#include "timed_match.h"

// The arcade's scenes (scenes/arcade_*.cpp), entered from the calibration
// with --arcade: the menu, the timed modes' match, quick draw, the results
// and the initials entry.
void arcadeMenuScene();
void arcadeMatchScene();
void arcadeQuickDrawScene();
void arcadeResultsScene();
void arcadeInitialsScene();

// The arcade's state beside GameState, with --arcade only. Main thread; the
// keeper's thread writes the score file.
struct ArcadeSession {
    ArcadeSession(const std::filesystem::path& scores, double matchSeconds);

    ScoreKeeper keeper;
    double matchSeconds;  // the timed modes' length (60)
    FontOwner tinyFont;   // the results' figures and table
    // Precision's target, drawn once into a picture of its own (drawing
    // its rings anew in every frame costs a fifth more CPU than the match).
    BitmapOwner precisionTarget;

    ArcadeMode mode = ArcadeMode::Classic;
    std::optional<TimedMatch> timed;  // CLASSIC, MOVING, PRECISION
    std::optional<QuickDraw> quickDraw;
    std::int64_t startedAt = 0;  // Unix seconds of the match's start
    // The one-player board's fire in the last record read: a press is a
    // change to down (the two players' seats keep their own).
    bool fireDown = false;

    // The last match, for its results.
    int players = 1;
    std::array<PlayerTally, 2> tallies;
    std::vector<ArcadeShot> shots;
    std::future<MatchStanding> pending;  // valid until its answer is taken
    std::optional<MatchStanding> standing;
    int entering = -1;  // the player entering initials, or -1
    std::optional<InitialsEntry> entry;
    std::array<bool, 2> initialsDone{};
};

// Starts `mode` from the menu: its match from this frame's clock on.
void startArcadeMode(ArcadeMode mode);
// The match is over: its figures are kept for the results and it is
// queued for saving; the results follow from the next frame.
void finishArcadeMatch();
// Back to the calibration of one or two players, from its first target.
void arcadeBackToCalibration();
