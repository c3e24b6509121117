/*
 * Builds a boxed float whose creation reference goes to the autorelease pool.
 */
#include "platform/base/Float.h"

namespace vg {

Float* Float::create(float value) {
    auto* object = new Float(value);
    object->autorelease();
    return object;
}

}  // namespace vg
