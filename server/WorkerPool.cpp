/*
 * Runs posted jobs on a fixed set of threads. post() queues under the mutex and wakes one worker;
 * the queues and stopping_ are shared under that lock.
 */
#include "server/WorkerPool.h"

WorkerPool::WorkerPool(std::size_t threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

bool WorkerPool::post(std::function<void()> job, bool first) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Both queues count towards the one limit.
        if (stopping_ || jobs_.size() + firstJobs_.size() >= maxQueued_) return false;
        (first ? firstJobs_ : jobs_).push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty() || !firstJobs_.empty(); });
            auto& from = firstJobs_.empty() ? jobs_ : firstJobs_;
            // Both queues are empty here only when stopping, so queued jobs are finished before a
            // worker leaves.
            if (from.empty()) return;
            job = std::move(from.front());
            from.pop_front();
        }
        // Called without the lock, so other workers can take jobs meanwhile.
        job();
    }
}
