#pragma once

#include <cstddef>
#include <vector>

// True when `bytes` are a whole RIFF WAVE file of plain PCM that the game
// plays: 8 or 16 bits, one or two channels, 8 to 192 kHz, and a data chunk
// of at least one frame that the file holds in full. Allegro's own reader
// takes a cut file at the length its header claims and plays whatever
// memory follows, so only files that pass reach it. Pure.
bool isWholeWave(const std::vector<unsigned char>& bytes);
