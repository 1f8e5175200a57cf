#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "aim_fit.h"
#include "saved_aims.h"

// Saves the fits on a thread of its own, so that a save held up (another
// program holding its folder's lock, a slow disk) never freezes the pointer
// or keeps a signal waiting. Only the newest fit waits: a save it replaces
// would be written over anyway. A save that fails is said in one line, why
// included, from the saving thread. Calls from one thread (the main loop).
class FitSaver {
public:
    explicit FitSaver(SavedAims saved);
    // Saves what waits, then ends: bounded by the lock's patience.
    ~FitSaver();
    FitSaver(const FitSaver&) = delete;
    FitSaver& operator=(const FitSaver&) = delete;

    // `fractions` as SavedAims takes it (its own screen's units).
    void save(const std::string& port, const AimFit& fit, AimCentre centre);

private:
    struct Job {
        std::string port;
        AimFit fit;
        AimCentre centre;
    };
    void work();

    SavedAims saved_;  // the worker's alone once it runs
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> job_;  // guarded by mutex_
    bool ending_ = false;     // guarded by mutex_
    std::thread worker_;      // last: starts once the rest is made
};
