/*
 * Answers calendar time from a replaceable source, or from the system clock when none is set. Both
 * readers take a copy of the source through currentSource, and setSource swaps it under the same
 * mutex.
 */
#include "platform/system/WallClock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace vg {

namespace {

struct WallClockState {
    std::mutex mutex;
    std::function<double()> source;
};

// Built on first use, so it also works when called during static initialisation.
WallClockState& state() {
    static WallClockState instance;
    return instance;
}

std::function<double()> currentSource() {
    WallClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Returned as a copy, so the source runs after the lock is released and may itself call
    // setSource.
    return s.source;
}

}  // namespace

double WallClock::nowSeconds() {
    if (auto source = currentSource()) return source();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t WallClock::nowMillis() {
    // Rounded, so a test time such as 1.001 s is not cut to 1000 ms by its binary form.
    if (auto source = currentSource()) return std::llround(source() * 1000.0);
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void WallClock::setSource(std::function<double()> source) {
    WallClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = std::move(source);
}

}  // namespace vg
