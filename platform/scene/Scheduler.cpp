#include "platform/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace vg {

namespace {

// Frame times in float do not add up exactly (six 1/60 s frames fall just
// short of 0.1 s); a firing this close to due is taken as due.
constexpr double kTolerance = 1e-6;
// Catch-up firings in one update, at most.
constexpr int kMaxFiringsPerUpdate = 1000;

}  // namespace

std::vector<std::shared_ptr<Scheduler::Timer>>::iterator Scheduler::findTimer(const std::string& key,
                                                                             const void* target) {
    return std::find_if(timers_.begin(), timers_.end(), [&](const std::shared_ptr<Timer>& t) {
        return t->target == target && t->key == key;
    });
}

void Scheduler::add(Callback callback, const void* target, double interval, const std::string& key, bool paused,
                    bool once) {
    if (!callback) return;
    if (!std::isfinite(interval) || interval < 0) interval = 0;
    auto timer = std::make_shared<Timer>(
        Timer{target, key, std::make_shared<const Callback>(std::move(callback)), interval, once, paused});
    auto existing = findTimer(key, target);
    if (existing != timers_.end()) {
        // The old one may be mid-call in this update; it is skipped from now on.
        (*existing)->removed = true;
        *existing = std::move(timer);
    } else {
        timers_.push_back(std::move(timer));
    }
}

void Scheduler::schedule(Callback callback, const void* target, float interval, const std::string& key, bool paused) {
    add(std::move(callback), target, interval, key, paused, false);
}

void Scheduler::scheduleOnce(Callback callback, const void* target, float delay, const std::string& key) {
    add(std::move(callback), target, delay, key, false, true);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto found = findTimer(key, target);
    if (found == timers_.end()) return;
    (*found)->removed = true;
    timers_.erase(found);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const std::shared_ptr<Timer>& t) {
                                     if (t->target != target) return false;
                                     t->removed = true;
                                     return true;
                                 }),
                  timers_.end());
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const std::shared_ptr<Timer>& t) { return t->target == target && t->key == key; });
}

void Scheduler::pauseTarget(const void* target) {
    for (auto& timer : timers_) {
        if (timer->target == target) timer->paused = true;
    }
}

void Scheduler::resumeTarget(const void* target) {
    for (auto& timer : timers_) {
        if (timer->target == target) timer->paused = false;
    }
}

void Scheduler::fire(const std::shared_ptr<Timer>& timer, double dt) {
    timer->phase += dt;
    timer->sinceFire += dt;
    if (timer->phase + kTolerance < timer->interval) return;

    if (timer->interval <= 0 || timer->once) {
        const double elapsed = timer->sinceFire;
        timer->sinceFire = 0;
        timer->phase = 0;
        if (timer->once) {
            // Gone before its call, so the callback may schedule the same key again.
            timer->removed = true;
            auto found = std::find(timers_.begin(), timers_.end(), timer);
            if (found != timers_.end()) timers_.erase(found);
        }
        const std::shared_ptr<const Callback> callback = timer->callback;
        (*callback)(static_cast<float>(elapsed));
        return;
    }

    // Every interval that ended inside this update fires, so the rate is the
    // same at any frame rate.
    int firings = 0;
    while (timer->phase + kTolerance >= timer->interval) {
        if (++firings > kMaxFiringsPerUpdate) {
            // A stall this long is not replayed in full.
            timer->phase = std::fmod(timer->phase, timer->interval);
            break;
        }
        timer->phase -= timer->interval;
        if (timer->phase < 0) timer->phase = 0;
        timer->sinceFire = timer->phase;
        // Held here, so the callback may replace or unschedule its own timer.
        const std::shared_ptr<const Callback> callback = timer->callback;
        (*callback)(static_cast<float>(timer->interval));
        if (timer->removed || timer->paused) break;
    }
}

void Scheduler::update(float dt) {
    const double step = (std::isfinite(dt) && dt > 0) ? dt : 0.0;
    // A snapshot: timers scheduled by the callbacks wait for the next update.
    const std::vector<std::shared_ptr<Timer>> snapshot = timers_;
    for (const auto& timer : snapshot) {
        if (timer->removed || timer->paused) continue;
        fire(timer, step);
    }
}

}  // namespace vg
