/*
 * Creates Bools already queued for release at the pool's next drain.
 */
#include "platform/base/Bool.h"

namespace vg {

Bool* Bool::create(bool value) {
    auto* object = new Bool(value);
    object->autorelease();
    return object;
}

}  // namespace vg
