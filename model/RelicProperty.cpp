/*
 * Builds a relic property and compares two field by field, the float rate exactly.
 */
#include "model/RelicProperty.h"

RelicProperty::RelicProperty(int propertyId, int level, float rate)
    : propertyId(propertyId), level(level), rate(rate) {}

bool RelicProperty::operator==(const RelicProperty& other) const {
    return propertyId == other.propertyId && level == other.level && rate == other.rate;
}
