/*
 * Joins two power curves at the midpoint.
 */
#include "platform/actions/EaseInOut.h"

#include <cmath>

#include "platform/scene/Autoreleased.h"

namespace vg {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    if (!action) return nullptr;
    return autoreleased(new EaseInOut(action, rate));
}

float EaseInOut::ease(float t) const {
    // Doubling t gives each half its own unit range: at rate 2, 0.25 gives 0.125 and 0.75 gives
    // 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1 - 0.5f * std::pow(2 - t, rate_);
}

}  // namespace vg
