#pragma once

// What every match shares, whatever its mode: its length, in seconds of
// the game clock (never in frames, so that any frame rate plays the same
// match).
inline constexpr double kMatchSeconds = 60.0;

// Seconds left of the match that ends at `matchEndTime` when the game clock
// reads `gameClock`; at or below zero once it is over.
constexpr double matchSecondsLeft(double matchEndTime, double gameClock) {
    return matchEndTime - gameClock;
}
