#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game_run.h"

// "Suite.Test" of the running test, fit for a file name.
std::string currentTestName();

// Owns the games a test starts and, when the test has failed, saves their
// screenshots and console output into the artefact directory.
class GameRunsOfTest {
public:
    GameRunsOfTest() = default;
    ~GameRunsOfTest();
    GameRunsOfTest(const GameRunsOfTest&) = delete;
    GameRunsOfTest& operator=(const GameRunsOfTest&) = delete;

    // Starts a game; the test checks started() before it goes on.
    GameRun& startGame(const GameRunOptions& options = {});

private:
    std::unique_ptr<GameRun> run_;
};

class GameTest : public ::testing::Test, protected GameRunsOfTest {};

template <typename Param>
class GameTestWithParam : public ::testing::TestWithParam<Param>, protected GameRunsOfTest {};
