#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/scene/Director.h"

namespace simtools {

// Plays frames of no time (the posted answers, the timers, the end-of-frame
// drain) until done() holds or `limit` of real time has passed. False on
// time-out.
inline bool pumpMainThreadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        vg::Director::getInstance().stepFrame(0.0);
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace simtools
