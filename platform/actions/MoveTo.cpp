/*
 * Turns the destination into an offset at start, once MoveBy has read start_, and leaves the
 * motion to MoveBy.
 */
#include "platform/actions/MoveTo.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

MoveTo* MoveTo::create(float duration, const Vec2& position) { return autoreleased(new MoveTo(duration, position)); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

}  // namespace vg
