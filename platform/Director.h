#pragma once

#include <functional>
#include <memory>

#include "platform/Clock.h"
#include "platform/Scheduler.h"

namespace vg {

// The frame loop. One frame: work posted to the main thread, then the
// timers (with the time since the previous frame), then the end-of-frame
// drain of autoreleased objects. Main thread only.
class Director {
public:
    static Director& getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Seconds per frame for runUntilEnded(); 1/60 until changed.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    // The frame clock (a SteadyClock until changed). The next frame after a
    // change has dt 0.
    void setClock(std::shared_ptr<Clock> clock);
    const std::shared_ptr<Clock>& getClock() const { return clock_; }
    Scheduler& getScheduler() { return scheduler_; }

    // One frame timed by the clock; the first frame has dt 0.
    void drawFrame();
    // One frame with the given dt, the clock left aside (tests).
    void stepFrame(double dt);

    // Stops and restarts the frame loop, as when the application leaves and
    // comes back to the screen: while paused a frame only runs the posted
    // work; the first frame after resume() has dt 0, so time away never
    // reaches the timers.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Asks runUntilEnded() to return after the current frame.
    void end();
    bool isEnded() const { return ended_; }
    // Clears an earlier end(), for a new run in the same process.
    void resetEnded() { ended_ = false; }
    // Desktop loop: draws frames paced to the animation interval until end()
    // is called during it or stopEarly (checked before each frame) says so.
    void runUntilEnded(std::function<bool()> stopEarly = {});

private:
    Director();
    void runFrame(double dt);

    double animationInterval_ = 1.0 / 60.0;
    std::shared_ptr<Clock> clock_;
    Scheduler scheduler_;
    double lastTime_ = 0;
    bool hasLastTime_ = false;
    bool paused_ = false;
    bool ended_ = false;
};

}  // namespace vg
