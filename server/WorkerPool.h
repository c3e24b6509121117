#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads taking jobs from one bounded queue. Requests run
// here, never on the threads that read and write the connections, so a
// slow job (a password hash, a delayed fault) holds a worker and nothing
// else.
class WorkerPool {
public:
    WorkerPool(std::size_t threads, std::size_t maxQueued);
    // Runs every job already queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False (and the job is dropped) when the queue is full. A job posted
    // `first` runs before every job posted without it.
    bool post(std::function<void()> job, bool first = false);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> firstJobs_;
    std::deque<std::function<void()>> jobs_;
    std::size_t maxQueued_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
