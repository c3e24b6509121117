/*
 * Builds an autoreleased interval that adds no effect of its own.
 */
#include "platform/actions/DelayTime.h"

#include "platform/scene/Autoreleased.h"

namespace vg {

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

}  // namespace vg
