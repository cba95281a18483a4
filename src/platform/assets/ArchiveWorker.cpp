/*
 * Runs posted jobs one after another on a single thread, which sleeps until the queue has work or
 * the destructor sets the stop flag; one mutex guards both.
 */
#include "platform/assets/ArchiveWorker.h"

#include <utility>

namespace Engine {

ArchiveWorker& ArchiveWorker::Instance() {
    static ArchiveWorker worker;
    return worker;
}

ArchiveWorker::ArchiveWorker() : thread_([this] { Run(); }) {}

ArchiveWorker::~ArchiveWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();  // at exit nobody is left to wait for them
    }
    wake_.notify_one();
    thread_.join();
}

void ArchiveWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ArchiveWorker::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Called with the lock released, so Post never waits for a job to finish. An exception
        // escaping a job would end the program.
        job();
    }
}

}  // namespace Engine
