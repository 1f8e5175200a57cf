/*
 * Reads numbers off a screenshot by offering the text reader each text that could stand there and
 * keeping the best match, which counts only when its mismatch is below kSameText.
 */
#include "game_texts.h"

std::string readTimeLabel(const screen::RgbImage& shot) {
    static const std::vector<TextPlacement> candidates = [] {
        std::vector<TextPlacement> labels;
        for (int seconds = 0; seconds <= 60; ++seconds)
            labels.push_back(timeLabel(std::to_string(seconds)));
        labels.push_back(timeLabel("-0"));
        return labels;
    }();
    const TextMatch match = gameTextReader().bestOf(shot, candidates);
    if (match.mismatch >= kSameText) return {};
    // Drops the six characters of the prefix: "TIME: 60" gives "60".
    return match.text.substr(std::string("TIME: ").size());
}

screen::Box timeLabelArea() { return gameTextReader().area(timeLabel("60")); }

int readScore(const screen::RgbImage& shot, int largest) {
    std::vector<TextPlacement> candidates;
    for (int hits = 0; hits <= largest; ++hits) candidates.push_back(scoreLine(hits));
    const TextMatch match = gameTextReader().bestOf(shot, candidates);
    if (match.mismatch >= kSameText) return -1;
    for (int hits = 0; hits <= largest; ++hits) {
        // Candidates were added from 0 upwards, so the index of the matching text is the score.
        if (candidates[static_cast<std::size_t>(hits)].text == match.text) return hits;
    }
    return -1;
}
