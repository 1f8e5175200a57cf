// The two-player calibration's steps: when the target shown is done, and
// which step follows it; with the fitted aim, who still needs which target
// (a player away at a target is asked for it when back, alone; the other's
// fit stands).
#include "pair_calibration.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

using Seats = std::array<CalibrationSeat, 2>;

// A seat described in a few letters: P present, N a player (has a number),
// S shot the target shown, B began again, K a fit kept; the digits are the
// targets it has shots of.
CalibrationSeat seat(const std::string& letters) {
    // Fields whose letter is left out keep the defaults of CalibrationSeat, so "N01" describes a
    // player who is away but has shots of targets 0 and 1. The order of the letters does not
    // matter.
    CalibrationSeat seat;
    for (const char letter : letters) {
        switch (letter) {
            case 'P': seat.present = true; break;
            case 'N': seat.player = true; break;
            case 'S': seat.shot = true; break;
            case 'B': seat.beganAgain = true; break;
            case 'K': seat.fitKept = true; break;
            // Whatever is not one of the five letters is read as a target number: '3' - '0' gives
            // 3. A mistyped or lower-case letter is not ignored but becomes a large index, such as
            // 40 for 'X', so strings may hold only these letters and the digits 0 to 4.
            default: seat.taken.set(static_cast<std::size_t>(letter - '0')); break;
        }
    }
    return seat;
}

Seats seats(const std::string& first, const std::string& second) {
    return {seat(first), seat(second)};
}

// Passing false turns the fitted aim off, so the expected results follow the S flag and not the
// digits. A target cannot be finished by absence alone: with "N" and "N" it stays open. A present
// seat without a number holds up step 0, where it may still become a player, but not step 3.
TEST(PairCalibration, ATargetIsDoneWhenEveryPlayerThereHasShotIt) {
    const struct {
        const char* what;
        Seats seats;
        int step;
        bool done;
    } cases[] = {
        {"both shot", seats("PNS", "PNS"), 2, true},
        {"one still to shoot", seats("PNS", "PN"), 2, false},
        {"the other is away", seats("PNS", "N"), 2, true},
        {"both away", seats("N", "N"), 2, false},
        {"nobody shot yet", seats("PN", "PN"), 0, false},
        {"at the middle a board with no player yet counts", seats("PNS", "P"), 0, false},
        {"at an edge it does not", seats("PNS", "P"), 3, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pairStepDone(c.seats, c.step, false), c.done) << c.what;
    }
}

// With the fitted aim the digits decide, not S: "PNS01" has shot at step 2, yet without a 2 the
// target stays open. A present player also stops holding up a target when the fit is kept, or when
// the middle target, number 0, is still missing, because a later target is of no use to that
// player yet.
TEST(PairCalibration, WithTheFittedAimATargetIsDoneWhenNobodyThereNeedsIt) {
    const struct {
        const char* what;
        Seats seats;
        int step;
        bool done;
    } cases[] = {
        {"both took it", seats("PNS012", "PNS012"), 2, true},
        {"one shot was refused", seats("PNS012", "PNS01"), 2, false},
        {"the other is away", seats("PNS012", "N01"), 2, true},
        {"both away", seats("N01", "N01"), 2, false},
        {"a kept fit needs only the middle one", seats("PN0K", "PNS012"), 2, true},
        {"a player back needs the middle one first", seats("PNS012", "PN"), 2, true},
        {"the middle one, both to shoot", seats("PN", "P"), 0, false},
        {"the middle one, one took it", seats("PNS0", "P"), 0, false},
        {"a fit that failed: done, it begins again", seats("PNS01234", "PNSB"), 4, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pairStepDone(c.seats, c.step, true), c.done) << c.what;
    }
}

// Without the fitted aim the step just advances, 0 to 4 and then the prompt, whatever B says. With
// it, each row expects the lowest target that a present player still lacks, where a kept fit lacks
// nothing beyond target 0. For "PN012" and "PNS0" the first lacks 3 and the second lacks 1, so 1
// comes next. Absent players are passed over, and if nobody present lacks a target the prompt
// follows.
TEST(PairCalibration, TheNextStepFollowsTheTargetsAndAMissedOneComesBackForItsPlayer) {
    const struct {
        const char* what;
        Seats seats;
        int step;
        bool fittedAim;
        int next;
    } cases[] = {
        {"the fixed seat: the next target", seats("PNS", "PNS"), 0, false, 1},
        {"the fixed seat, the last target: the prompt", seats("PNS", "PNS"), 4, false,
         kPairPromptStep},
        {"the fixed seat: the prompt stays", seats("PN", "PN"), kPairPromptStep, false,
         kPairPromptStep},
        {"without the fitted aim nothing begins again", seats("PNS", "PNSB"), 3, false, 4},
        {"fitted: the next target", seats("PNS01", "PNS01"), 1, true, 2},
        {"both fits kept: the middle one is enough", seats("PNSK0", "PNSK0"), 0, true,
         kPairPromptStep},
        {"one fit kept: the other's five", seats("PNSK0", "PNS0"), 0, true, 1},
        {"player 2 away at the bottom target: after the last one it comes back",
         seats("PNS01234", "PNS0134"), 4, true, 2},
        {"then the prompt", seats("PNSK01234", "PNSK01234"), 2, true, kPairPromptStep},
        {"still away: the prompt, for the player who is there", seats("PNSK01234", "N0134"), 4,
         true, kPairPromptStep},
        {"back at the prompt: asked for the missed target", seats("PNK01234", "PN0134"),
         kPairPromptStep, true, 2},
        {"a fit that failed: the middle target for that player", seats("PNSK01234", "PNSB"), 4,
         true, 0},
        {"a centre in doubt: the middle target, the other's next ones later",
         seats("PNS012", "PNSB"), 2, true, 0},
        {"after it, the one who began again goes first", seats("PN012", "PNS0"), 0, true, 1},
        {"away at the middle target: the middle one after the others' last",
         seats("PNS01234", "PN"), 4, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pairNextStep(c.seats, c.step, c.fittedAim), c.next) << c.what;
}

}  // namespace
