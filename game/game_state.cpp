#include "game_state.h"

#include <cassert>

namespace {
GameState* activeState = nullptr;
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

ActiveGameState::ActiveGameState(GameState& state) { activeState = &state; }

ActiveGameState::~ActiveGameState() { activeState = nullptr; }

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

void waitForFireRelease() {
    while (boardConnected()) {
        if (readBoard() && !game().reading.firePressed) return;
    }
}
