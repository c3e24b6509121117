/*
 * Bends time with a power curve: at rate 2, t = 0.5 gives 0.25, so the inner action lags at first.
 */
#include "platform/actions/EaseIn.h"

#include <cmath>

#include "platform/scene/Autoreleased.h"

namespace vg {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    if (!action) return nullptr;
    return autoreleased(new EaseIn(action, rate));
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

}  // namespace vg
