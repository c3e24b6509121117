#pragma once

// One property of a relic item: which property (key of the "property"
// table), how many of the item's levels it holds, and the value those
// levels give. Plain value; the rate is recomputed from the level when a
// save is read.
class RelicProperty {
public:
    RelicProperty() = default;
    RelicProperty(int propertyId, int level, float rate);

    int getPropertyId() const { return propertyId; }
    int getLevel() const { return level; }
    float getRate() const { return rate; }
    void setLevel(int value) { level = value; }
    void setRate(float value) { rate = value; }

    bool operator==(const RelicProperty& other) const;
    bool operator!=(const RelicProperty& other) const { return !(*this == other); }

private:
    int propertyId = 0;
    int level = 0;
    float rate = 0.0f;
};
