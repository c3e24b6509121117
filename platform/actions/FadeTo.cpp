/*
 * Interpolates from the opacity read at start to end_.
 */
#include "platform/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // An overshooting ease can pass t outside 0..1, and a value such as 260 would not fit the
    // 8-bit opacity, hence the clamp.
    const float value = std::clamp(start_ + (end_ - start_) * t, 0.0f, 255.0f);
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

}  // namespace vg
