/*
 * Moves the node along a straight offset from its start and adds a parabolic lift for each hop.
 */
#include "platform/actions/JumpBy.h"

#include <cmath>

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Progress within the current hop: with 2 jumps, t = 0.25 gives 0.5, where the lift equals
    // height_. From t = 1 on there is no lift.
    const float hop = t >= 1 ? 0 : std::fmod(t * static_cast<float>(jumps_), 1.0f);
    const float lift = height_ * 4 * hop * (1 - hop);
    target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + lift));
}

}  // namespace vg
