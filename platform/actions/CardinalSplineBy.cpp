/*
 * Makes the spline's points relative by storing the node's position at start in offset_, which
 * pointAt adds to the curve's result.
 */
#include "platform/actions/CardinalSplineBy.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

CardinalSplineBy* CardinalSplineBy::create(float duration, std::vector<Vec2> points, float tension) {
    return autoreleased(new CardinalSplineBy(duration, std::move(points), tension));
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    offset_ = target->getPosition();
}

}  // namespace vg
