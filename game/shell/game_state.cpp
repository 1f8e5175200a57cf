/*
 * Keeps the pointer through which scenes reach the running game, and gives them its board and
 * pause operations. game() may be called only between an ActiveGameState's construction and its
 * end. The board functions pass a SeatView of the state to the seat functions, and
 * waitForFireRelease combines those polls with the end requests.
 */
#include "game_state.h"

#include <cassert>
#include <thread>

#include "arcade_session.h"

namespace {
GameState* activeState = nullptr;

using namespace std::chrono_literals;
constexpr auto kReleasePollPeriod = 10ms;
}  // namespace

GameState::~GameState() {
    // Released in this order; the owner ends the USB context only afterwards.
    // The arcade first: its keeper writes what is still queued.
    arcade.reset();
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

// Clears the pointer rather than restoring an earlier one, so these objects must not be nested.
ActiveGameState::~ActiveGameState() { activeState = nullptr; }

SeatView GameState::playerSeat() {
    assert(!pair);
    return SeatView{board,      recordBuffer, reading, centreYaw, centrePitch,      crosshairX,
                    crosshairY, hitCount,     aiming,  fitted,    SeatReading::Poll};
}

void followBoard(GameState& state, const BoardReading& reading, double seconds) {
    SeatView seat = state.playerSeat();
    // Updates the state's crosshair corner through the view; the sprite is then placed from those
    // fields.
    followSeat(seat, reading, seconds);
    state.crosshair->setPosition(static_cast<float>(state.crosshairX),
                                 static_cast<float>(state.crosshairY));
}

bool boardConnected() { return seatConnected(game().playerSeat()); }

bool readBoard() {
    SeatView seat = game().playerSeat();
    return readSeat(seat);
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
        // After a failed poll `reading` may still be an older record, so firePressed counts only
        // when readBoard() succeeded.
        if (readBoard() && !game().reading.firePressed) return;
        const auto spent = std::chrono::steady_clock::now() - pollStart;
        // A poll that took 3 ms is followed by a 7 ms pause, one of 10 ms or more by none. The
        // pause's answer can be dropped because the loop's condition asks for an end request
        // again.
        if (spent < kReleasePollPeriod) {
            pauseUnlessEnded(
                std::chrono::duration_cast<std::chrono::milliseconds>(kReleasePollPeriod - spent));
        }
    }
}
