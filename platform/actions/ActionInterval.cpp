/*
 * Turns elapsed time into a fraction for update(): 0.5 s into a 2 s action gives 0.25.
 */
#include "platform/actions/ActionInterval.h"

#include <algorithm>

namespace vg {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    // A negative dt counts as zero, so time never runs back.
    elapsed_ += dt > 0 ? dt : 0;
    if (duration_ <= 0 || elapsed_ + kTolerance >= duration_) {
        update(1);
    } else {
        update(static_cast<float>(std::min(1.0, elapsed_ / duration_)));
    }
}

// Must stay the same test as in step(), so that update(1) has run before the action counts as
// done.
bool ActionInterval::isDone() const { return duration_ <= 0 || elapsed_ + kTolerance >= duration_; }

}  // namespace vg
