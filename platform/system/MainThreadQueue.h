#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace vg {

// Work posted from any thread, run on the main thread at the start of the
// next frame, in posting order.
class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    // Thread-safe.
    void performFunctionInMainThread(std::function<void()> task);
    // Main thread: runs everything queued so far (tasks posted while running
    // wait for the next call). Returns how many ran.
    std::size_t runPending();
    std::size_t pendingCount() const;

private:
    MainThreadQueue() = default;
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace vg
