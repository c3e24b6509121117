/*
 * Plays several actions side by side as one interval as long as the longest of them. update()
 * turns the overall progress into elapsed seconds and gives each part its own fraction of them. A
 * part that reaches its end is stopped at once, while the others run on. finished_ records which
 * parts are over, so update() and stop() leave those alone.
 */
#include "platform/actions/Spawn.h"

#include <algorithm>

#include "platform/scene/Autoreleased.h"

namespace vg {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) { return autoreleased(new Spawn(actions)); }

float Spawn::longest(const std::vector<FiniteTimeAction*>& actions) {
    float most = 0;
    for (auto* a : actions) {
        if (a) most = std::max(most, a->getDuration());
    }
    return most;
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(longest(actions)) {
    for (auto* a : actions) {
        if (a) actions_.emplace_back(a);
    }
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) {
        a->startWithTarget(target);
        if (!target_) return;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Before the first start finished_ is empty, so no part is stopped.
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    }
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = static_cast<double>(std::clamp(t, 0.0f, 1.0f)) * duration_;
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* part = actions_[i].get();
        const double d = part->getDuration();
        // With parts of 1 s and 2 s, t = 0.5 makes now 1.0: the first ends, the second gets 0.5.
        const bool ends = t >= 1 || d <= 0 || now + kTolerance >= d;
        part->update(ends ? 1.0f : static_cast<float>(now / d));
        if (!target_) return;
        if (ends) {
            // Marked before stopping, so a stop() arriving from inside part->stop() skips this
            // part.
            finished_[i] = true;
            part->stop();
        }
    }
}

}  // namespace vg
