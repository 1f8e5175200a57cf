#pragma once

#include <string>
#include <vector>

#include "support/rgb_image.h"
#include "text_reader.h"

// The texts the game shows, where it shows them: font size (32 small,
// 48 large), the x they are centred on and the y of their top.

inline const TextPlacement kCalibrationPrompt{"SHOOT 5 TARGETS TO CALIBRATION!", 32, 640, 510};
// The fitted aim's: the middle target's text when only the centre is taken,
// the preview's line, and what a rejected calibration shot shows.
inline const TextPlacement kCentreOnlyPrompt{"SHOOT THE TARGET TO CENTRE YOUR AIM!", 32, 640, 510};
inline const TextPlacement kAimPreviewText{"YOUR AIM IS FITTED: TRY IT ON THE TARGETS!", 32, 640,
                                           510};
inline const TextPlacement kWrongSideNotice{"WRONG SIDE OF THE CENTRE: SHOOT THIS TARGET AGAIN!",
                                            32, 640, 200, Ink::Red};
inline const TextPlacement kTooCloseNotice{"TOO CLOSE TO THE CENTRE: SHOOT THIS TARGET AGAIN!", 32,
                                           640, 200, Ink::Red};
inline const TextPlacement kMissedNotice{"THAT SHOT MISSED THE TARGET: SHOOT IT AGAIN!", 32, 640,
                                         200, Ink::Red};
// Edge shots refused again and again: the middle target comes back.
inline const TextPlacement kCentreDoubtedNotice{"4 MISSES: THE CENTRE MAY BE OFF, SHOOT IT AGAIN!",
                                                32, 640, 200, Ink::Red};
inline const TextPlacement kStartPrompt{"PRESS FIRE BUTTON TO PLAY THE GAME!", 48, 640, 360};
inline const TextPlacement kPlayAgainPrompt{"PRESS FIRE BUTTON TO PLAY AGAIN!", 32, 640, 392};
// Shown over every scene while the board is gone.
inline const TextPlacement kBoardDisconnectedNotice{"BOARD DISCONNECTED", 32, 640, 8, Ink::Red};

inline TextPlacement scoreLine(int hits) {
    return TextPlacement{"YOU HIT " + std::to_string(hits) + " TARGET(S)", 48, 640, 312};
}

inline TextPlacement timeLabel(const std::string& seconds) {
    return TextPlacement{"TIME: " + seconds, 32, 1200, 0};
}

// Below this a screenshot shows the text. The game's drawing and the
// reference rendering agree to the pixel (about 0.001); one other digit in a
// line of 31 characters scores about 0.03, a shift by 3 pixels above 0.5.
inline constexpr double kSameText = 0.01;

// True when `shot` shows `text` where it belongs.
inline bool shows(const screen::RgbImage& shot, const TextPlacement& text) {
    return gameTextReader().mismatch(shot, text) < kSameText;
}

// The match's remaining-time label: "60" .. "0", or "-0"; empty when the
// label is not shown.
std::string readTimeLabel(const screen::RgbImage& shot);
// Where the widest of those labels lies.
screen::Box timeLabelArea();

// A label of a match's first frame: "60", or "59" when the frame that
// started the match (two 200 ms sleeps and the wait for the release, all
// before the match's game clock starts) took longer than half a second.
inline bool startsTheMinute(const std::string& label) { return label == "60" || label == "59"; }

// The number on the results screen (0 .. `largest`); -1 when no score line is shown.
int readScore(const screen::RgbImage& shot, int largest = 40);
