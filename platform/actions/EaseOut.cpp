/*
 * Mirrors the power curve so that most change comes early: at rate 2, t = 0.5 gives 0.75.
 */
#include "platform/actions/EaseOut.h"

#include <cmath>

#include "platform/scene/Autoreleased.h"

namespace vg {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    if (!action) return nullptr;
    return autoreleased(new EaseOut(action, rate));
}

float EaseOut::ease(float t) const {
    return 1 - std::pow(1 - t, rate_);
}

}  // namespace vg
