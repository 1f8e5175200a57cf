#pragma once

#include <cstdio>
#include <vector>

#include "sample.h"

// Draws yaw, pitch and roll over the run, one panel each, with the fire
// presses as red bands across all panels and the time the shot flag was
// set as a blue strip along the top, as a standalone SVG document.
// Long runs are thinned to a few thousand points per line.
void writePlot(std::FILE* out, const std::vector<Sample>& samples, double seconds);
