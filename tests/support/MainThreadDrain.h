#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/system/MainThreadQueue.h"

namespace testsupport {

// Plays the main thread's frame loop: runs queued tasks until done() holds
// or the limit passes. False on time-out.
inline bool drainMainThreadUntil(const std::function<bool()>& done,
                                 std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        vg::MainThreadQueue::getInstance().runPending();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace testsupport
