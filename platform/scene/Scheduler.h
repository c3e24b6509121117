#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vg {

// Timers owned by targets, each named by a key unique per target, advanced
// once per frame by update().
//
// Firing rule: a timer with interval i fires once for every i seconds of
// game time: when a frame is longer than i it fires as many times as
// intervals ended within it (at most 1000), so a 0.1 s timer fires 10 times
// per second at 7, 60 or 144 frames a second, and the surplus carries over.
// An interval callback gets dt = i; a once timer gets the time since it was
// scheduled. Interval 0 fires on every update with that update's dt.
//
// Callbacks may schedule or unschedule timers (their own included) during
// update(): an unscheduled timer is never called afterwards, and a timer
// scheduled during an update starts counting at the next update. Timers fire
// in the order they were first scheduled. Main thread only.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Scheduling a key the target already uses replaces that timer (new
    // callback and interval, counting from zero, same place in the order).
    void schedule(Callback callback, const void* target, float interval, const std::string& key, bool paused = false);
    // Fires once, delay seconds from now (at the next update for 0), then is gone.
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Paused timers neither count time nor fire.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    void update(float dt);

private:
    struct Timer {
        const void* target;
        std::string key;
        std::shared_ptr<const Callback> callback;
        double interval;
        bool once;
        bool paused;
        double phase = 0;       // time toward the next firing, surplus included
        double sinceFire = 0;   // real time since the last firing
        bool removed = false;
    };

    void add(Callback callback, const void* target, double interval, const std::string& key, bool paused, bool once);
    std::vector<std::shared_ptr<Timer>>::iterator findTimer(const std::string& key, const void* target);
    void fire(const std::shared_ptr<Timer>& timer, double dt);

    std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace vg
