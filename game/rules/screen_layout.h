#pragma once

#include <array>

#include "sprite_geometry.h"

// Where the scenes put things, derived from the window, sprite and font
// sizes. Positions are window pixels; a sprite's is its top-left corner.

// Point sizes of the two fonts (tahoma.ttf).
inline constexpr int kSmallFontSize = 32;
inline constexpr int kLargeFontSize = 48;
// The arcade's results: their figures and table.
inline constexpr int kTinyFontSize = 20;

inline constexpr float kWindowMiddleX = kWindowWidth / 2.0f;
inline constexpr float kWindowMiddleY = kWindowHeight / 2.0f;

// The largest corner coordinates at which a target lies wholly inside the
// window (the smallest are 0).
inline constexpr int kTargetMaxX = kWindowWidth - kTargetSize;
inline constexpr int kTargetMaxY = kWindowHeight - kTargetSize;

struct Position {
    float x;
    float y;
};

// The calibration targets in the order they are shown: centred in the
// window, then touching the middle of the top, bottom, left and right edges.
inline constexpr std::array<Position, 5> kCalibrationTargetCorners{{
    {kTargetMaxX / 2.0f, kTargetMaxY / 2.0f},
    {kTargetMaxX / 2.0f, 0.0f},
    {kTargetMaxX / 2.0f, static_cast<float>(kTargetMaxY)},
    {0.0f, kTargetMaxY / 2.0f},
    {static_cast<float>(kTargetMaxX), kTargetMaxY / 2.0f},
}};

// Texts are drawn centred horizontally on x, their top at y.
// The calibration's hint, under the middle target.
inline constexpr Position kCalibrationHintText{kWindowMiddleX, kWindowMiddleY + 150.0f};
// The fitted aim's notice of a shot not taken, between the top and the
// middle target.
inline constexpr Position kMisfireNoticeText{kWindowMiddleX, kWindowMiddleY - 160.0f};
// The fitted aim's preview line, where the calibration's hint stands.
inline constexpr Position kAimPreviewText = kCalibrationHintText;
// The prompt that starts the match, its top on the middle line.
inline constexpr Position kStartPromptText{kWindowMiddleX, kWindowMiddleY};
// The results: the score just above the middle line, the prompt one small
// line's height below it.
inline constexpr Position kScoreText{kWindowMiddleX, kWindowMiddleY - kLargeFontSize};
inline constexpr Position kPlayAgainText{kWindowMiddleX, kWindowMiddleY + kSmallFontSize};
// The match's seconds left, at the top right.
inline constexpr Position kTimeLabelText{kWindowWidth - 80.0f, 0.0f};
// The notice shown while the board is away, at the top.
inline constexpr Position kDisconnectNoticeText{kWindowMiddleX, 8.0f};

// The two-player game. Each player's things at their own side: player 1's
// left, player 2's right.
// The scores during the match, in the top row beside the time label.
inline constexpr std::array<Position, 2> kPairScoreLabels{{{150.0f, 0.0f}, {940.0f, 0.0f}}};
// Under the calibration's hint: who fires first becomes player 1.
inline constexpr Position kPairFirstFireText{kWindowMiddleX, kCalibrationHintText.y + 50.0f};
// Near the bottom: which player has shot the calibration target shown.
inline constexpr std::array<Position, 2> kPairSeatStatusText{
    {{kWindowWidth / 4.0f, kWindowHeight - 70.0f},
     {kWindowWidth * 3.0f / 4.0f, kWindowHeight - 70.0f}}};
// The results: one score line per player above the winner line, which
// stands where the one-player score does.
inline constexpr std::array<Position, 2> kPairScoreLines{
    {{kWindowMiddleX, kScoreText.y - 2.0f * (kLargeFontSize + 12.0f)},
     {kWindowMiddleX, kScoreText.y - (kLargeFontSize + 12.0f)}}};
inline constexpr Position kPairWinnerText = kScoreText;
