/*
 * Sets the position from the recorded start plus a share of delta_, so position changes made by
 * others during the move are overwritten.
 */
#include "platform/actions/MoveBy.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

}  // namespace vg
