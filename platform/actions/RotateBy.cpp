/*
 * Reuses RotateTo's motion by setting end_ at each start to the current angles plus by_, so a
 * repeated turn goes on from where the last one ended.
 */
#include "platform/actions/RotateBy.h"

#include "platform/scene/Autoreleased.h"

namespace vg {

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, Vec3(0, 0, degrees)));
}
RotateBy* RotateBy::create(float duration, const Vec3& degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    RotateTo::startWithTarget(target);
    end_ = Vec3(start_.x + by_.x, start_.y + by_.y, start_.z + by_.z);
}

}  // namespace vg
