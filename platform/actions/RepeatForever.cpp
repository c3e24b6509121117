/*
 * Steps inner_ by frame time and restarts it when it is done, carrying leftover time into the next
 * run.
 */
#include "platform/actions/RepeatForever.h"

#include "platform/scene/Autoreleased.h"

namespace vg {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // An inner action of no length runs once a frame rather than forever within it.
    int rounds = 0;
    while (target_ && inner_->isDone() && inner_->getDuration() > 0 && rounds++ < 1000) {
        // Read before the restart: a 0.5 second action that has reached 0.6 starts over and is
        // stepped by about 0.1.
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        if (!target_) return;
        inner_->step(static_cast<float>(over > 0 ? over : 0));
    }
    // Reached with an inner action of no length, or when the round limit ran out; the new run
    // waits for the next frame.
    if (target_ && inner_->isDone()) {
        inner_->stop();
        inner_->startWithTarget(target);
    }
}

}  // namespace vg
