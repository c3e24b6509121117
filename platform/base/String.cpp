/*
 * Builds a boxed string whose creation reference goes to the autorelease pool.
 */
#include "platform/base/String.h"

namespace vg {

String* String::create(std::string text) {
    auto* object = new String(std::move(text));
    object->autorelease();
    return object;
}

}  // namespace vg
