/*
 * Derives the end from the scale read at start: from a scale of 2, a factor of 1.5 ends at 3.
 */
#include "platform/actions/ScaleBy.h"

#include "platform/scene/Autoreleased.h"

namespace vg {

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

}  // namespace vg
