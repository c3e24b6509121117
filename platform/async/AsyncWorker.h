#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace vg {

// One background thread that runs loading jobs in submission order and hands
// each result back to the main thread through MainThreadQueue. Every job
// completes exactly once, a failed or throwing one too, so a screen counting
// completions never waits for ever.
class AsyncWorker {
public:
    // A job runs on the worker and returns what the main thread does next
    // (an empty function: nothing).
    using Job = std::function<std::function<void()>()>;

    AsyncWorker();
    // Runs what is still queued, then joins; their completions stay posted.
    ~AsyncWorker();
    AsyncWorker(const AsyncWorker&) = delete;
    AsyncWorker& operator=(const AsyncWorker&) = delete;

    // Thread-safe. `onError` runs on the main thread in place of the job's
    // own continuation when the job throws.
    void post(Job job, std::function<void()> onError = {});

    // work() on the worker, done(result) on the main thread; a throwing
    // work() gives done(R{}).
    template <class R>
    void run(std::function<R()> work, std::function<void(R)> done) {
        auto shared = std::make_shared<std::function<void(R)>>(std::move(done));
        post(
            [work = std::move(work), shared]() -> std::function<void()> {
                auto result = std::make_shared<R>(work());
                return [shared, result] { if (*shared) (*shared)(std::move(*result)); };
            },
            [shared] { if (*shared) (*shared)(R{}); });
    }

    // Jobs queued or running (their completions may still be waiting on the
    // main thread).
    std::size_t pendingCount() const;
    // Blocks until every job queued so far has run (tests, benchmarks).
    void waitIdle() const;

private:
    struct Entry {
        Job job;
        std::function<void()> onError;
    };
    void loop();

    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    mutable std::condition_variable idle_;
    std::deque<Entry> queue_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vg
