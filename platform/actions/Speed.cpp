/*
 * Passes start, stop and step on to the wrapped action, changing only the time: at speed 2, a dt
 * of 0.1 becomes 0.2.
 */
#include "platform/actions/Speed.h"

#include "platform/scene/Autoreleased.h"

namespace vg {

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) return nullptr;
    return autoreleased(new Speed(action, speed));
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt) { inner_->step(dt * speed_); }

}  // namespace vg
