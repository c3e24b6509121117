/*
 * Interpolates the x and y scales separately from the values read at start.
 */
#include "platform/actions/ScaleTo.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    // An overshooting ease carries the scale past its end, as t is not clamped: from 1 to 2, t =
    // 1.1 gives 2.1.
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

}  // namespace vg
