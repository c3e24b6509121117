/*
 * Builds a boxed double whose creation reference goes to the autorelease pool.
 */
#include "platform/base/Double.h"

namespace vg {

Double* Double::create(double value) {
    auto* object = new Double(value);
    object->autorelease();
    return object;
}

}  // namespace vg
