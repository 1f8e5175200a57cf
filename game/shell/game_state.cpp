#include "game_state.h"

#include <cassert>
#include <thread>

#include "sprite_geometry.h"

namespace {
GameState* activeState = nullptr;

using namespace std::chrono_literals;
constexpr auto kReleasePollPeriod = 10ms;
}  // namespace

GameState::~GameState() {
    // Released in this order; the owner ends the USB context only afterwards.
    smallFont.reset();
    largeFont.reset();
    crosshair.reset();
    target.reset();
    aimModel.reset();
    aiming.aim.reset();
    pair.reset();
    board.reset();
}

GameState& game() {
    assert(activeState != nullptr);
    return *activeState;
}

ActiveGameState::ActiveGameState(GameState& state) { activeState = &state; }

ActiveGameState::~ActiveGameState() { activeState = nullptr; }

void followBoard(GameState& state, const BoardReading& reading, double seconds) {
    MatchAiming& aiming = state.aiming;
    const AimedPoints points =
        pointsOf(*aiming.aim, aiming.smoothing, reading.yaw, reading.pitch, seconds);
    aiming.shotX = crosshairCornerFor(points.raw.x);
    aiming.shotY = crosshairCornerFor(points.raw.y);
    state.crosshairX = crosshairCornerFor(points.shown.x);
    state.crosshairY = crosshairCornerFor(points.shown.y);
    state.crosshair->setPosition(static_cast<float>(state.crosshairX),
                                 static_cast<float>(state.crosshairY));
}

bool boardConnected() {
    const GameState& state = game();
    return state.board != nullptr && state.board->isOpen();
}

bool readBoard() {
    GameState& state = game();
    if (!boardConnected()) return false;
    state.board->poll(state.recordBuffer.data());
    if (!boardConnected()) return false;
    return parseBoardRecord(state.recordBuffer, state.reading);
}

bool endRequested() {
    EndRequests* requests = game().shell.endRequests;
    return requests != nullptr && requests->requested();
}

bool pauseUnlessEnded(std::chrono::milliseconds pause) {
    EndRequests* requests = game().shell.endRequests;
    if (requests == nullptr) {
        std::this_thread::sleep_for(pause);
        return true;
    }
    return requests->pauseFor(pause);
}

void waitForFireRelease() {
    while (boardConnected() && !endRequested()) {
        const auto pollStart = std::chrono::steady_clock::now();
        if (readBoard() && !game().reading.firePressed) return;
        const auto spent = std::chrono::steady_clock::now() - pollStart;
        if (spent < kReleasePollPeriod) {
            pauseUnlessEnded(
                std::chrono::duration_cast<std::chrono::milliseconds>(kReleasePollPeriod - spent));
        }
    }
}
