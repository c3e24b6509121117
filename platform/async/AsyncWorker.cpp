/*
 * Runs posted jobs one at a time on its own thread and sends what each returns to the main
 * thread's queue. post() adds an entry and wakes loop(), which takes the oldest one and runs it
 * with the lock released, so posting never waits for a job. mutex_ guards queue_, running_ and
 * stopping_.
 */
#include "platform/async/AsyncWorker.h"

#include <exception>

#include "platform/base/Log.h"
#include "platform/system/MainThreadQueue.h"

namespace vg {

AsyncWorker::AsyncWorker() {
    // The queue must outlive every worker, singletons included.
    MainThreadQueue::getInstance();
    // Started in the body, once all members exist, because loop() uses them straight away.
    thread_ = std::thread([this] { loop(); });
}

AsyncWorker::~AsyncWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AsyncWorker::post(Job job, std::function<void()> onError) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(Entry{std::move(job), std::move(onError)});
    }
    wake_.notify_one();
}

std::size_t AsyncWorker::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + running_;
}

void AsyncWorker::waitIdle() const {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void AsyncWorker::loop() {
    for (;;) {
        Entry entry;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Even when stopping, the queue is drained so every job completes.
            if (queue_.empty()) return;
            entry = std::move(queue_.front());
            queue_.pop_front();
            // Counted under the same lock as the pop, so waitIdle() cannot take the empty queue
            // for idleness.
            ++running_;
        }
        std::function<void()> next;
        try {
            if (entry.job) next = entry.job();
        } catch (const std::exception& e) {
            Log::print("AsyncWorker: a job failed: %s", e.what());
            next = std::move(entry.onError);
        } catch (...) {
            Log::write("AsyncWorker: a job failed");
            next = std::move(entry.onError);
        }
        // Handed over before running_ drops, so when waitIdle() returns the continuations are
        // already with the main thread.
        if (next) MainThreadQueue::getInstance().performFunctionInMainThread(std::move(next));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --running_;
            if (queue_.empty() && running_ == 0) idle_.notify_all();
        }
    }
}

}  // namespace vg
