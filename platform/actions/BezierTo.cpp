/*
 * Turns the given points into offsets at each start and leaves the movement to BezierBy.
 */
#include "platform/actions/BezierTo.h"

#include "platform/scene/Autoreleased.h"

namespace vg {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierTo(duration, config));
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Needs the start_ set by the base call; from (10, 0), an end of (50, 0) becomes (40, 0).
    // absolute_ stays unchanged for another run.
    config_.controlPoint1 = absolute_.controlPoint1 - start_;
    config_.controlPoint2 = absolute_.controlPoint2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

}  // namespace vg
