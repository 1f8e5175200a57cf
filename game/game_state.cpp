/*
 * Holds the pointer to the one active game state and the steps that work on it. While an
 * ActiveGameState lives, game() returns its state; readBoard fills the reading there, and
 * followBoard turns a reading into the crosshair's place. The waiting functions heed end requests
 * when the state has a source of them.
 */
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
    board.reset();
}

GameState& game() {
    assert(activeState != nullptr);
    return *activeState;
}

// One at a time: the destructor sets the pointer to null, not back to an earlier state.
ActiveGameState::ActiveGameState(GameState& state) { activeState = &state; }

ActiveGameState::~ActiveGameState() { activeState = nullptr; }

// The fitted model takes precedence; without one, aimModel must be set.
std::int32_t aimedX(const GameState& state, double yaw) {
    return state.fitted.model ? state.fitted.model->screenX(yaw) : state.aimModel->screenX(yaw);
}

std::int32_t aimedY(const GameState& state, double pitch) {
    return state.fitted.model ? state.fitted.model->screenY(pitch) : state.aimModel->screenY(pitch);
}

void followBoard(GameState& state, const BoardReading& reading, double seconds, bool raw) {
    double yaw = reading.yaw;
    double pitch = reading.pitch;
    if (state.smoothing) {
        // The filters are fed even for a raw frame, so that their history has no gap when smoothed
        // frames follow.
        const double smoothYaw = state.smoothing->yaw.filter(yaw, seconds);
        const double smoothPitch = state.smoothing->pitch.filter(pitch, seconds);
        if (!raw) {
            yaw = smoothYaw;
            pitch = smoothPitch;
        }
    }
    state.crosshairX = crosshairCornerFor(aimedX(state, yaw));
    state.crosshairY = crosshairCornerFor(aimedY(state, pitch));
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
    // Checked again because the board may have closed during the poll; the buffer is then not
    // parsed.
    if (!boardConnected()) return false;
    return parseBoardRecord(state.recordBuffer, state.reading);
}

bool endRequested() {
    EndRequests* requests = game().endRequests;
    return requests != nullptr && requests->requested();
}

bool pauseUnlessEnded(std::chrono::milliseconds pause) {
    EndRequests* requests = game().endRequests;
    if (requests == nullptr) {
        std::this_thread::sleep_for(pause);
        return true;
    }
    return requests->pauseFor(pause);
}

void waitForFireRelease() {
    while (boardConnected() && !endRequested()) {
        const auto pollStart = std::chrono::steady_clock::now();
        // A failed reading does not count as a release, so the loop goes on.
        if (readBoard() && !game().reading.firePressed) return;
        const auto spent = std::chrono::steady_clock::now() - pollStart;
        // Only the rest of the period is waited out: a poll of 4 ms leaves a pause of 6 ms.
        if (spent < kReleasePollPeriod) {
            pauseUnlessEnded(
                std::chrono::duration_cast<std::chrono::milliseconds>(kReleasePollPeriod - spent));
        }
    }
}
