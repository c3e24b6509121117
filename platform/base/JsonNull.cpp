/*
 * Makes a new pooled null object on each call, not a shared instance.
 */
#include "platform/base/JsonNull.h"

namespace vg {

JsonNull* JsonNull::create() {
    auto* object = new JsonNull();
    object->autorelease();
    return object;
}

}  // namespace vg
