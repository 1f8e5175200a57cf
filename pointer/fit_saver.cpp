/*
 * Passes fits from the caller to one worker thread through a single slot, where a newer fit
 * overwrites a waiting one.
 */
#include "fit_saver.h"

#include <string>
#include <utility>

#include "pointer_voice.h"

FitSaver::FitSaver(SavedAims saved) : saved_(std::move(saved)), worker_([this] { work(); }) {}

FitSaver::~FitSaver() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void FitSaver::save(const std::string& port, const AimFit& fit, AimCentre centre) {
    {
        const std::lock_guard lock(mutex_);
        job_ = Job{port, fit, centre};
    }
    wake_.notify_one();
}

void FitSaver::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return job_ || ending_; });
        // The job is tested before ending_, so a fit still waiting at destruction is saved first.
        if (!job_) return;
        const Job job = std::move(*job_);
        job_.reset();
        // Unlocked during the write, so that save() never waits for the disk.
        lock.unlock();
        std::string problem;
        if (!saved_.save(job.port, job.fit, problem, job.centre)) say("%s", problem.c_str());
        lock.lock();
    }
}
