/*
 * Interpolates the three angles separately from those read at start to end_.
 */
#include "platform/actions/RotateTo.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

RotateTo* RotateTo::create(float duration, float degrees) {
    // The false flag makes startWithTarget replace the zero x and y ends, so only z turns.
    return autoreleased(new RotateTo(duration, Vec3(0, 0, degrees), false));
}
RotateTo* RotateTo::create(float duration, const Vec3& degrees) {
    return autoreleased(new RotateTo(duration, degrees, true));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation3D();
    // A plain turn leaves the other two axes as they are.
    if (!threeD_) end_ = Vec3(start_.x, start_.y, end_.z);
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The angles are not wrapped: from 0 to 1080, t = 0.5 passes 540 to the node.
    target_->setRotation3D(Vec3(start_.x + (end_.x - start_.x) * t, start_.y + (end_.y - start_.y) * t,
                                start_.z + (end_.z - start_.z) * t));
}

}  // namespace vg
