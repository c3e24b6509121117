/*
 * Works out the curve's offset at t and adds it to the position saved at the start, so each update
 * is independent of the one before and rounding does not build up.
 */
#include "platform/actions/BezierBy.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

namespace {

float cubic(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    // The weights add up to 1: at t 0.5 they are 1/8, 3/8, 3/8 and 1/8, so points 0, 0, 8, 8 give
    // 4.
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierBy(duration, config));
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    const float x = cubic(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
    const float y = cubic(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
    target_->setPosition(start_ + Vec2(x, y));
}

}  // namespace vg
