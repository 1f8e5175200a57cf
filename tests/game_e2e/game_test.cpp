/*
 * Ties a test's game runs to its gtest result. An object holds at most one run; startGame replaces
 * it, and the destructor saves the artefacts of the last run if the test has failed. The test's
 * name links both ends: files saved under it are cleared at the test's next first start.
 */
#include "game_test.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game_paths.h"

std::string currentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return "outside-a-test";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised names contain slashes, as in Suite.Test/Case, which a path would take for
    // directories.
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

GameRunsOfTest::~GameRunsOfTest() {
    if (run_ && ::testing::Test::HasFailure()) {
        const auto saved = run_->saveArtifacts(currentTestName());
        std::fprintf(stderr, "screenshots and output saved as %s-*\n", saved.c_str());
    }
}

namespace {

// Artefacts of an earlier run of the same test would mislead whoever looks.
void removeOldArtifacts(const std::string& testName) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(artifactDir(), ignored)) return;
    for (const auto& entry : std::filesystem::directory_iterator(artifactDir(), ignored)) {
        // The dash keeps Suite.Test from matching the files of Suite.Test2.
        if (entry.path().filename().string().rfind(testName + "-", 0) == 0) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

}  // namespace

GameRun& GameRunsOfTest::startGame(const GameRunOptions& options) {
    if (!run_) removeOldArtifacts(currentTestName());
    run_.reset();  // one game at a time: the emulated bus is process-wide
    run_ = std::make_unique<GameRun>(options);
    return *run_;
}
