/*
 * Builds pooled numbers that hold an int and a double view of one value.
 */
#include "platform/base/JsonNumber.h"

#include <climits>
#include <cmath>

namespace vg {

int JsonNumber::truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // The bounds come before the cast because converting an out-of-range double to int is
    // undefined: 3e9 gives INT_MAX, -2.7 gives -2.
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

JsonNumber* JsonNumber::create(double value) {
    auto* object = new JsonNumber(truncateToInt(value), value);
    object->autorelease();
    return object;
}

JsonNumber* JsonNumber::createWithInt(int value) {
    auto* object = new JsonNumber(value, value);
    object->autorelease();
    return object;
}

}  // namespace vg
