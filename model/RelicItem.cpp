/*
 * Keeps an item's type name in step with its numeric type, finds and updates properties by id, and
 * derives salvage points. Lookups scan the list in order, and an unknown type, index or id gives
 * an empty or zero result instead of an error.
 */
#include "model/RelicItem.h"

#include "platform/base/JsonNumber.h"

std::string RelicItem::typeNameFor(int itemType) {
    // Indexed by item type, 0 to 4, so reordering the names would rename existing items.
    static const char* const kNames[kItemTypeCount] = {"shield", "treasure", "weapon", "ring", "helmet"};
    if (itemType < 0 || itemType >= kItemTypeCount) return std::string();
    return kNames[itemType];
}

void RelicItem::setItemType(int value) {
    itemType = value;
    typeName = typeNameFor(value);
}

std::optional<RelicProperty> RelicItem::getPropertyByIndex(int index) const {
    if (index < 0 || index >= getPropertyCount()) return std::nullopt;
    return properties[static_cast<std::size_t>(index)];
}

float RelicItem::getPropertyRate(int propertyId) const {
    for (const RelicProperty& property : properties) {
        if (property.getPropertyId() == propertyId) return property.getRate();
    }
    // A missing property reads the same as one rated 0.
    return 0.0f;
}

bool RelicItem::hasRatedProperty(int propertyId) const {
    for (const RelicProperty& property : properties) {
        if (property.getPropertyId() == propertyId && property.getRate() > 0.0f) return true;
    }
    return false;
}

void RelicItem::addProperty(int propertyId, int propertyLevel, float rate) {
    for (RelicProperty& property : properties) {
        if (property.getPropertyId() == propertyId) {
            // Overwrites in place, so indexes stay stable: rate 0.5 then 0.2 leaves 0.2, not 0.7.
            property.setLevel(propertyLevel);
            property.setRate(rate);
            return;
        }
    }
    properties.emplace_back(propertyId, propertyLevel, rate);
}

int RelicItem::getSalvagePoints() const {
    // Widened so a huge saved level cannot overflow; saturates like the JSON reads.
    const float base = static_cast<float>(static_cast<long long>(level) * 10);
    // Level 3 with multiplier 1.25 gives 37.5, cut to 37.
    return vg::JsonNumber::truncateToInt(static_cast<double>(base * multiplier));
}
