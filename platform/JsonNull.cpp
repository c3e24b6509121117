/*
 * Makes an autoreleased JsonNull; a caller that keeps it must retain it.
 */
#include "platform/JsonNull.h"

namespace vg {

JsonNull* JsonNull::create() {
    auto* object = new JsonNull();
    object->autorelease();
    return object;
}

}  // namespace vg
