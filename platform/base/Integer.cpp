/*
 * Builds a boxed int whose creation reference goes to the autorelease pool.
 */
#include "platform/base/Integer.h"

namespace vg {

Integer* Integer::create(int value) {
    auto* object = new Integer(value);
    object->autorelease();
    return object;
}

}  // namespace vg
