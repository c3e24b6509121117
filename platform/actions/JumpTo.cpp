/*
 * Reuses JumpBy by working out the offset to end_ at start, after the base call has read start_.
 */
#include "platform/actions/JumpTo.h"

#include "platform/scene/Autoreleased.h"

namespace vg {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

}  // namespace vg
