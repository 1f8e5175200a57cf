// The arcade's results: each player's score, shots, hits, accuracy, best
// streak and mean time to a hit (quick draw: mean and best reaction time),
// the rank in the mode's table ("NEW HIGH SCORE" when it is one), where the
// shots landed around the target's centre, the last 20 scores in the mode
// as a line, and the mode's table. The save runs on the keeper's thread;
// until its answer comes the rank reads "SAVING...". Fire goes on to the
// initials of each new high score, then back to the menu. No sleep. Main
// thread.
#include <allegro5/allegro_primitives.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "arcade_drawing.h"
#include "arcade_players.h"
#include "arcade_session.h"
#include "game_state.h"
#include "results_pictures.h"
#include "screen_layout.h"

namespace {

constexpr double kLine = 27;  // the tiny font's line height
constexpr double kColumnWidth = 330;
constexpr double kScatterRadius = 80;  // the scatter's target, drawn
constexpr double kTableColumn = 1130;  // the table's lines are centred on it

std::string seconds(const char* label, std::optional<double> value) {
    if (!value) return std::string(label) + ": -";
    char text[64];
    std::snprintf(text, sizeof text, "%s: %.3f S", label, *value);
    return text;
}

std::string percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "ACCURACY: %.0f%%", value);
    return text;
}

// The answer of the save, taken once it is there; never waited for.
void takeStanding(ArcadeSession& arcade) {
    if (arcade.standing || !arcade.pending.valid()) return;
    if (arcade.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    arcade.standing = arcade.pending.get();
}

std::string rankLine(const ArcadeSession& arcade, int player) {
    if (!arcade.standing) return "SAVING...";
    if (!arcade.standing->kept) return "SCORES ARE NOT KEPT";
    const int rank = arcade.standing->players.at(static_cast<std::size_t>(player)).rank;
    if (rank == 0) return "NOT IN THE BEST " + std::to_string(ScoreKeeper::kTableSize);
    return "RANK " + std::to_string(rank) + " OF " + std::to_string(ScoreKeeper::kTableSize);
}

bool newHighScore(const ArcadeSession& arcade, int player) {
    return arcade.standing && arcade.standing->kept &&
           arcade.standing->players.at(static_cast<std::size_t>(player)).rank > 0;
}

void drawFigures(const GameState& state, const ArcadeSession& arcade, int player) {
    const ALLEGRO_FONT* tiny = arcade.tinyFont.get();
    const PlayerTally& tally = arcade.tallies[static_cast<std::size_t>(player)];
    const double x = 40 + kColumnWidth * player;
    double y = 80;
    const ALLEGRO_COLOR colour = arcade.players == 1 ? arcadeBlack() : arcadePlayerColour(player);
    if (arcade.players == 2) drawText(tiny, colour, x, y, "PLAYER " + std::to_string(player + 1));
    y += kLine;
    drawText(state.smallFont.get(), colour, x, y, "SCORE: " + std::to_string(tally.score()));
    y += 40;
    drawText(
        tiny, colour, x, y,
        "SHOTS: " + std::to_string(tally.shots()) + "   HITS: " + std::to_string(tally.hits()));
    drawText(tiny, colour, x, y += kLine, percent(tally.accuracy()));
    drawText(tiny, colour, x, y += kLine, "BEST STREAK: " + std::to_string(tally.bestStreak()));
    if (arcade.mode == ArcadeMode::QuickDraw) {
        drawText(tiny, colour, x, y += kLine, seconds("MEAN REACTION", tally.meanSecondsToHit()));
        drawText(tiny, colour, x, y += kLine, seconds("BEST REACTION", tally.bestSecondsToHit()));
    } else {
        drawText(tiny, colour, x, y += kLine,
                 seconds("MEAN TIME TO HIT", tally.meanSecondsToHit()));
    }
    drawText(tiny, colour, x, y += kLine, rankLine(arcade, player));
    if (newHighScore(arcade, player))
        drawText(state.smallFont.get(), arcadeRed(), x, y + kLine, "NEW HIGH SCORE");
}

// Where the shots landed around the centre of the target each was aimed at.
void drawScatter(const ArcadeSession& arcade, int player) {
    const Point centre{40 + kScatterRadius + kColumnWidth * player, 520};
    const double radius =
        arcade.mode == ArcadeMode::Precision ? kPrecisionRadius : kTargetSize / 2.0;
    const double scale = kScatterRadius / radius;
    if (arcade.mode == ArcadeMode::Precision) {
        drawPrecisionTarget(centre, scale);
    } else {
        drawRingTarget(centre, kScatterRadius);
    }
    // Blue with a white rim: seen on every ring.
    for (const Point point : scatterPoints(arcade.shots, player, centre, scale, kScatterRadius)) {
        al_draw_filled_circle(static_cast<float>(point.x), static_cast<float>(point.y), 5.5f,
                              al_map_rgb(255, 255, 255));
        al_draw_filled_circle(static_cast<float>(point.x), static_cast<float>(point.y), 4.0f,
                              al_map_rgb(20, 60, 210));
    }
}

// The player's last scores in this mode, oldest at the left.
void drawRecent(const ArcadeSession& arcade, int player) {
    if (!arcade.standing || !arcade.standing->kept) return;
    const std::vector<std::int64_t>& recent =
        arcade.standing->players.at(static_cast<std::size_t>(player)).recent;
    const Box box{700, 430.0 + 110 * player, 260, 70};
    al_draw_rectangle(static_cast<float>(box.left), static_cast<float>(box.top),
                      static_cast<float>(box.left + box.width),
                      static_cast<float>(box.top + box.height), al_map_rgb(160, 160, 160), 1.0f);
    const std::vector<Point> points = scoreLine(recent, box);
    const ALLEGRO_COLOR colour = arcade.players == 1 ? arcadeBlack() : arcadePlayerColour(player);
    for (std::size_t i = 1; i < points.size(); ++i)
        al_draw_line(static_cast<float>(points[i - 1].x), static_cast<float>(points[i - 1].y),
                     static_cast<float>(points[i].x), static_cast<float>(points[i].y), colour,
                     2.0f);
    for (const Point point : points)
        al_draw_filled_circle(static_cast<float>(point.x), static_cast<float>(point.y), 3.0f,
                              colour);
}

void drawTable(const ArcadeSession& arcade) {
    const ALLEGRO_FONT* tiny = arcade.tinyFont.get();
    drawCentredText(tiny, arcadeBlack(), kTableColumn, 80, "HIGH SCORES");
    if (!arcade.standing) return;
    double y = 80 + kLine;
    int rank = 0;
    for (const HighScore& score : arcade.standing->table) {
        const bool ours = score.matchId == arcade.standing->matchId;
        const std::string initials = score.initials.empty() ? "---" : score.initials;
        drawCentredText(
            tiny, ours ? arcadeRed() : arcadeBlack(), kTableColumn, y,
            std::to_string(++rank) + ". " + initials + "  " + std::to_string(score.score));
        y += kLine;
    }
}

// The next player whose new high score still wants initials, or -1.
int nextToEnter(const ArcadeSession& arcade) {
    for (int player = 0; player < arcade.players; ++player)
        if (newHighScore(arcade, player) && !arcade.initialsDone[static_cast<std::size_t>(player)])
            return player;
    return -1;
}

}  // namespace

void arcadeResultsScene() {
    GameState& state = game();
    ArcadeSession& arcade = *state.arcade;
    takeStanding(arcade);

    drawCentredText(state.largeFont.get(), arcadeBlack(), kWindowMiddleX, 10,
                    std::string(modeTitle(arcade.mode)) + " RESULTS");
    for (int player = 0; player < arcade.players; ++player) {
        drawFigures(state, arcade, player);
        drawScatter(arcade, player);
        drawRecent(arcade, player);
    }
    drawText(arcade.tinyFont.get(), arcadeBlack(), 700, 400,
             "LAST " + std::to_string(ScoreKeeper::kRecentScores) + " SCORES");
    drawTable(arcade);
    const int entering = nextToEnter(arcade);
    drawCentredText(
        state.smallFont.get(), arcadeBlack(), kWindowMiddleX, 670,
        entering >= 0 ? "PRESS FIRE TO ENTER YOUR INITIALS" : "PRESS FIRE FOR THE MENU");

    // Any press of fire, as in the classic results; none before the save answered.
    const std::vector<ArcadePress> presses = readArcadePlayers(state, false);
    if (presses.empty() || !arcade.standing) return;
    if (entering >= 0) {
        arcade.entering = entering;
        arcade.entry.emplace(
            arcade.standing->players.at(static_cast<std::size_t>(entering)).offeredInitials);
        state.currentScene = arcadeInitialsScene;
    } else {
        state.currentScene = arcadeMenuScene;
    }
}
