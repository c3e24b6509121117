#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/RelicItem.h"
#include "model/base/clickerNum.h"
#include "platform/base/Dictionary.h"
#include "platform/base/RefPtr.h"

// Holds the relic tables, the equipped and bag items, the salvage-point
// balance and the pending zone drop. Created on first use; the Engine
// destroys it with itself, so every battle scene starts from a fresh one
// that the load fills.
class RelicItemHandle {
public:
    // Rarity or property id -> weight, walked in ascending key order.
    using WeightMap = std::map<int, float>;

    static constexpr int kMaxCountedEquips = 4;
    static constexpr int kPropertyCount = 25;
    static constexpr int kRarityCount = 8;

    static RelicItemHandle* getInstance();
    static void destoryInstance();

    RelicItemHandle(const RelicItemHandle&) = delete;
    RelicItemHandle& operator=(const RelicItemHandle&) = delete;
    ~RelicItemHandle();

    // Takes "property" and "rarities" from the data file's relic section and
    // builds the weight maps.
    void populateData(vg::Dictionary* relicitemSection);

    // Sum of one property's rates over the counted equipped items.
    float getPropertyRate(int propertyId) const;

    // Rolls a new item. With toList it is equipped when fewer than four are
    // (result 1), else bagged (result 0); without, it becomes the pending drop
    // (result 0).
    int addRelicItem(int zoneA, int zoneB, bool bought, bool toList);
    // Rolls the next drop zone (never a boss zone) and its pending item;
    // nothing while the drop is shown.
    void makeRelicItemZone(int currentZone, int highestZone);
    // The pending drop goes to the equipped list (result 1) or the bag (result 0).
    int pickUpDropRelicItem(int ignored);
    // (-1, j) equips bag item j, (i, -1) bags equipped item i, (i, j) exchanges
    // them in place; out-of-range indexes do nothing.
    void swapRelicItem(int equipIndex, int bagIndex);
    // Moves the selected item to the other list; the selection follows it.
    void ChangeEquipSelectRelicItem();

    vg::RefPtr<RelicItem> getRelicItem(int index, bool equipped) const;
    vg::RefPtr<RelicItem> getSelectRelicItem() const;
    vg::RefPtr<RelicItem> getDropRelicItem() const { return dropRelicItem; }
    int getEquipCount() const { return static_cast<int>(equipItems.size()); }
    int getUnEquipCount() const { return static_cast<int>(unEquipItems.size()); }
    const std::vector<vg::RefPtr<RelicItem>>& getEquipItems() const { return equipItems; }
    const std::vector<vg::RefPtr<RelicItem>>& getUnEquipItems() const { return unEquipItems; }

    // Selection made by the relic panel or the obtained-items popup.
    void setSelection(int index, bool equipped) { selectIndex = index; selectIsEquip = equipped; }
    void clearSelection() { selectIndex = -1; selectIsEquip = false; }
    int getSelectIndex() const { return selectIndex; }
    bool getSelectIsEquip() const { return selectIsEquip; }
    void setSelectFromPopup(bool value) { selectFromPopup = value; }
    bool getSelectFromPopup() const { return selectFromPopup; }

    // Salvage points.
    const clickerNum& getSalvagePoints() const { return salvagePoints; }
    void addSalvagePoints(int index, bool equipped);
    // Adds the amount; callers pass a negative one to spend.
    void deductSalvagePoints(int amount);
    void deductSalvagePoints(const clickerNum& amount);
    // Salvages the selected item and clears the selection.
    void delSelectRelicItem();
    // Salvages every bag item.
    void delAllUnEquipRelicItem();
    clickerNum getAllUnEquipSalvagePoints() const;

    // Highest item level over both lists; 0 when empty.
    int getHighestLevelItem() const;

    // Pending drop zone ("droplevel") and whether the drop is on screen ("isdrop").
    int getDropLevel() const { return dropLevel; }
    void setDropLevel(int zone) { dropLevel = zone; }
    bool getIsDrop() const { return isDrop; }
    void setIsDrop(bool shown) { isDrop = shown; }

    // The rarity's "name" / "color"; empty for an unknown rarity.
    std::string getRelicItemTypeName(int rarity) const;
    std::string getRelicItemTypeColor(int rarity) const;
    // The property's definition, or null.
    vg::Dictionary* getPropertyDic(int propertyId) const;
    // Its "maxLevel"; 0 when unknown.
    int getPropertyMaxLevel(int propertyId) const;
    // Localised "RelicItem_cpp_<itemType + 1>" filled with the rarity name and
    // the property name.
    std::string makeItemName(int rarity, int propertyId, int itemType) const;

    // The "equip" value of the save (compact JSON).
    std::string getRelicJsonString() const;
    // Replaces the relic state with a parsed save text; nothing when null.
    void setRelicItemByJsonString(vg::Dictionary* relicData);

    // Walks the keys in ascending order with a roll below floor(total x 100);
    // a total of 0 means the sum of the weights. The fallback comes back when
    // no key is reached or there is nothing to roll.
    static int weightedChoice(const WeightMap& weights, float total, int fallback);
    // A property's value at a level for a rarity; 0 for an unknown property.
    float calacPropertyRate(int propertyId, int level, int rarity) const;
    // Number of properties an item of that rarity gets (1-4).
    static int makePropertyNum(int rarity);
    // Item level of a zone: ceil(50 x (1 - 1.2^((100 - z) / 100))), kept in 0-50.
    static int getLevelFromZone(int zone);

    const WeightMap& getDropRarityWeights() const { return dropRarityWeights; }
    const WeightMap& getBoughtRarityWeights() const { return boughtRarityWeights; }
    const WeightMap& getPropertyWeights() const { return propertyWeights; }

private:
    RelicItemHandle();

    vg::Dictionary* rarityDic(int rarity) const;
    float rarityMultiplier(int rarity) const;
    int drawPropertyId(const RelicItem& item) const;
    // Name, multiplier and slot from the rarity, type and naming property.
    void finishItem(RelicItem& item, int namingPropertyId) const;
    // Equipped while fewer than four are (1), else bagged (0).
    int placeInLists(const vg::RefPtr<RelicItem>& item);
    vg::RefPtr<RelicItem> itemFromSave(vg::Dictionary* entry) const;
    void addPoints(int points);

    static std::unique_ptr<RelicItemHandle> instance;

    std::vector<vg::RefPtr<RelicItem>> equipItems;
    std::vector<vg::RefPtr<RelicItem>> unEquipItems;
    int selectIndex = -1;
    bool selectIsEquip = false;
    bool selectFromPopup = false;
    clickerNum salvagePoints;
    int dropLevel = 0;
    bool isDrop = false;
    vg::RefPtr<vg::Dictionary> propertyTable;
    vg::RefPtr<vg::Dictionary> rarityTable;
    WeightMap dropRarityWeights;
    float dropRarityTotal = 0.0f;
    WeightMap boughtRarityWeights;
    float boughtRarityTotal = 0.0f;
    WeightMap propertyWeights;
    float propertyTotal = 0.0f;
    vg::RefPtr<RelicItem> dropRelicItem;
};
