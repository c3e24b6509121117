/*
 * Plays its parts in order on one timeline: the constructor records when each part ends, and
 * update finishes the parts whose end has been reached, then gives the current one its fraction. A
 * part is started only when its turn comes, so it reads the node as the earlier parts left it.
 */
#include "platform/actions/Sequence.h"

#include <algorithm>

#include "platform/scene/Autoreleased.h"

namespace vg {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(actions));
}

float Sequence::total(const std::vector<FiniteTimeAction*>& actions) {
    double sum = 0;
    for (auto* a : actions) {
        if (a) sum += a->getDuration();
    }
    return static_cast<float>(sum);
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(total(actions)) {
    double end = 0;
    for (auto* a : actions) {
        // Null entries are left out of both lists, so actions_ and ends_ keep matching indexes.
        if (!a) continue;
        actions_.emplace_back(a);
        end += a->getDuration();
        ends_.push_back(end);
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    // Moving past the last part keeps a later update from running anything until the next start.
    current_ = actions_.size();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const double now = static_cast<double>(std::clamp(t, 0.0f, 1.0f)) * duration_;
    Node* target = target_;
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* part = actions_[current_].get();
        if (!currentStarted_) {
            currentStarted_ = true;
            part->startWithTarget(target);
        }
        const double end = ends_[current_];
        // At t >= 1 the remaining parts finish whatever rounding is left in the sums.
        if (t >= 1 || now + kTolerance >= end) {
            part->update(1);
            // The part may have stopped us (a callback removing the node).
            if (!target_) return;
            part->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        const double start = end - part->getDuration();
        if (now < start) return;
        // With parts of 1 and 2 seconds, now = 2 gives the second part (2 - 1) / 2 = 0.5.
        part->update(static_cast<float>((now - start) / part->getDuration()));
        return;
    }
}

}  // namespace vg
