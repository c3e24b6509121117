/*
 * Maps the total time onto repetitions of inner_: update finishes each one that has ended,
 * restarts inner_ for the next and hands it the remaining fraction.
 */
#include "platform/actions/Repeat.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Autoreleased.h"

namespace vg {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    return autoreleased(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = target_;
    // With 3 repetitions, t = 0.5 gives 1.5 loops: one finishes and the second gets 0.5.
    const double loops = t >= 1 ? times_ : static_cast<double>(std::clamp(t, 0.0f, 1.0f)) * times_;
    // Every repetition that ended up to now finishes first.
    while (target_ && done_ < times_ && loops + kTolerance >= done_ + 1.0) {
        inner_->update(1);
        // Finishing inner_ may have stopped this action, so check before touching inner_ again.
        if (!target_) return;
        inner_->stop();
        innerRunning_ = false;
        ++done_;
        if (done_ < times_) {
            inner_->startWithTarget(target);
            innerRunning_ = true;
        }
    }
    if (target_ && done_ < times_ && innerRunning_) {
        // The tolerance can finish a repetition slightly early and leave done_ just above loops;
        // the fraction must not go negative then.
        inner_->update(static_cast<float>(std::max(0.0, loops - done_)));
    }
}

}  // namespace vg
