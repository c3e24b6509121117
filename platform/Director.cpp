#include "platform/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/AutoreleasePool.h"
#include "platform/MainThreadQueue.h"
#include "platform/SteadyClock.h"

namespace vg {

Director& Director::getInstance() {
    static Director instance;
    return instance;
}

Director::Director() : clock_(std::make_shared<SteadyClock>()) {}

void Director::setAnimationInterval(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) animationInterval_ = seconds;
}

void Director::setClock(std::shared_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    hasLastTime_ = false;
}

void Director::drawFrame() {
    const double now = clock_->now();
    // A clock that went back gives a still frame, never negative time.
    const double dt = hasLastTime_ ? std::max(0.0, now - lastTime_) : 0.0;
    lastTime_ = now;
    hasLastTime_ = true;
    runFrame(dt);
}

void Director::stepFrame(double dt) { runFrame(dt); }

void Director::runFrame(double dt) {
    MainThreadQueue::getInstance().runPending();
    if (!paused_) scheduler_.update(static_cast<float>(dt));
    // Autoreleased objects made by the posted work live to the end of the frame, paused or not.
    AutoreleasePool::getInstance().clear();
}

void Director::pause() { paused_ = true; }

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    hasLastTime_ = false;
}

void Director::end() { ended_ = true; }

void Director::runUntilEnded(std::function<bool()> stopEarly) {
    using clock = std::chrono::steady_clock;
    ended_ = false;
    const auto interval = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(animationInterval_));
    auto next = clock::now();
    while (!ended_) {
        if (stopEarly && stopEarly()) break;
        drawFrame();
        next += interval;
        const auto now = clock::now();
        if (next < now) {
            // Too far behind: start pacing again from here rather than racing to catch up.
            next = now;
        } else {
            std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace vg
