#pragma once

#include <string>
#include <vector>

#include "figures.h"
#include "measurement_run.h"
#include "verdicts.h"

// "time up", "interrupted", "unplugged".
const char* runEndName(RunEnd end);

// The summary for people: one line per figure with its verdict and its
// thresholds, then the overall verdict.
std::string summaryText(const Figures& figures, const std::vector<JudgedFigure>& judged,
                        RunEnd end);

// The same as one JSON document (with a line end).
std::string jsonSummary(const Figures& figures, const std::vector<JudgedFigure>& judged,
                        RunEnd end);
