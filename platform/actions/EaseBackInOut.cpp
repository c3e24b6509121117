#include "platform/actions/EaseBackInOut.h"

#include <cmath>

#include "platform/scene/Autoreleased.h"

namespace vg {

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    if (!action) return nullptr;
    return autoreleased(new EaseBackInOut(action));
}

float EaseBackInOut::ease(float t) const {
    // The usual back overshoot, stretched for the two halves.
    constexpr float overshoot = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((overshoot + 1) * t - overshoot)) / 2;
    t -= 2;
    return (t * t * ((overshoot + 1) * t + overshoot)) / 2 + 1;
}

}  // namespace vg
