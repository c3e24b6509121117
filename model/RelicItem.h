#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/RelicProperty.h"
#include "platform/base/Ref.h"

// A piece of equipment: a slot type, a rarity, a level (the sum of its
// property levels) and one to four properties. Owned by RelicItemHandle's
// lists through vg::RefPtr.
class RelicItem : public vg::Ref {
public:
    static constexpr int kItemTypeCount = 5;

    RelicItem() = default;

    // Slot name of an item type ("shield", "treasure", "weapon", "ring",
    // "helmet"); empty outside 0-4.
    static std::string typeNameFor(int itemType);

    int getLevel() const { return level; }
    void setLevel(int value) { level = value; }
    int getRarity() const { return rarity; }
    void setRarity(int value) { rarity = value; }
    int getItemType() const { return itemType; }
    // Also sets the slot name.
    void setItemType(int value);
    float getMultiplier() const { return multiplier; }
    void setMultiplier(float value) { multiplier = value; }
    const std::string& getTypeName() const { return typeName; }
    const std::string& getName() const { return name; }
    void setName(std::string value) { name = std::move(value); }

    const std::vector<RelicProperty>& getProperties() const { return properties; }
    int getPropertyCount() const { return static_cast<int>(properties.size()); }
    // The i-th property in the order added; none when out of range.
    std::optional<RelicProperty> getPropertyByIndex(int index) const;
    // Rate of the first property with that id; 0 when absent.
    float getPropertyRate(int propertyId) const;
    // True when a property with that id has a rate above 0.
    bool hasRatedProperty(int propertyId) const;
    // Replaces the level and rate of the property with that id, else appends one.
    void addProperty(int propertyId, int propertyLevel, float rate);
    // (float)(level x 10) x multiplier, truncated.
    int getSalvagePoints() const;

    const char* className() const override { return "RelicItem"; }

private:
    int level = 0;
    int rarity = 0;
    int itemType = 0;
    float multiplier = 1.0f;
    std::string typeName = typeNameFor(0);
    std::string name;
    std::vector<RelicProperty> properties;
};
