/*
 * Rolls, stores, salvages and saves relic items for a single shared handler. A new item takes its
 * rarity and property ids from weighted draws, splits its level among the properties, and gets
 * each rate from the property table's formula, scaling and rarity multiplier. Items then sit in
 * the equipped list, in the bag or as the pending drop, and a selection index points into one of
 * the two lists. populateData has to run before items are rolled or a save is loaded, because
 * rates, names and multipliers are computed from its tables when an item is made and are not
 * refreshed later. Saves hold only ids, levels and rarities, so loading derives the rest again.
 */
#include "model/RelicItemHandle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "model/base/CurrentLanguage.h"
#include "model/base/SpecialCalc.h"
#include "model/base/TypeConverter.h"
#include "platform/base/Array.h"
#include "platform/base/Log.h"
#include "platform/system/Random.h"
#include "platform/base/RapidJson.h"
#include "platform/base/TextFormat.h"

namespace {

// Redraws of a property id already on the item before the first free id is
// taken instead; with 25 ids and at most 4 per item this is never reached
// with real data, it only keeps a short table from spinning forever.
constexpr int kMaxPropertyDraws = 64;
// Redraws of a boss zone before stepping off it; only a one-zone span that
// is itself a boss zone gets that far.
constexpr int kMaxZoneDraws = 64;

const TypeConverter& types() { return *TypeConverter::getInstance(); }

// Gives null for a null dictionary and for a value that is not a dictionary, so callers can chain
// lookups and test once at the end.
vg::Dictionary* dictionaryMember(const vg::Dictionary* dictionary, const std::string& key) {
    return dictionary ? dynamic_cast<vg::Dictionary*>(dictionary->objectForKey(key)) : nullptr;
}

vg::Array* arrayMember(const vg::Dictionary* dictionary, const std::string& key) {
    return dictionary ? dynamic_cast<vg::Array*>(dictionary->objectForKey(key)) : nullptr;
}

int intMember(const vg::Dictionary* dictionary, const std::string& key) {
    return dictionary ? types().getIntValue(dictionary->objectForKey(key)) : 0;
}

std::string textMember(const vg::Dictionary* dictionary, const std::string& key) {
    return dictionary ? types().getStringValue(dictionary->objectForKey(key)) : std::string();
}

// The balance is written as digits, but a number in its place still reads.
clickerNum bigMember(const vg::Dictionary* dictionary, const std::string& key) {
    // A null dictionary is passed on as a null value, so the type switch below settles that case
    // too.
    const vg::Ref* value = dictionary ? dictionary->objectForKey(key) : nullptr;
    switch (types().determine_type(value)) {
        case TypeConverter::kString:
            // Text is converted directly, without a detour through double, which would drop digits
            // from a large balance.
            return SpecialCalc::toClickerNum(types().getStringValue(value));
        case TypeConverter::kNumber:
        case TypeConverter::kInteger:
        case TypeConverter::kDouble:
            return SpecialCalc::toClickerNum(types().getDoubleValue(value));
        default:
            return clickerNum{};
    }
}

// Uniform over 0 .. modulus - 1 for any modulus up to 2^32.
std::uint64_t rollBelow(std::uint64_t modulus) {
    // The zero check prevents a division by zero. A modulus of 2^32 leaves the 32-bit draw
    // unchanged.
    return modulus == 0 ? 0 : static_cast<std::uint64_t>(vg::Random::next32()) % modulus;
}

// The level a property formula gives before scaling.
float formulaAmount(const std::string& formula, int level) {
    // Widened first so that products such as 25 * level cannot overflow an int, since levels can
    // come straight from a save.
    const long long L = level;
    // Whole-number formulas stay in integers; the fractional ones go through double.
    if (formula == "linear10") return static_cast<float>(10 * L);
    if (formula == "linear5") return static_cast<float>(5 * L);
    if (formula == "linear15") return static_cast<float>(15 * L);
    if (formula == "linear25") return static_cast<float>(25 * L);
    if (formula == "linear2") return static_cast<float>(2 * L);
    if (formula == "linear0_25") return static_cast<float>(0.25 * static_cast<double>(L));
    if (formula == "linear0_1") return static_cast<float>(0.1 * static_cast<double>(L));
    if (formula == "linear0_5") return static_cast<float>(0.5 * static_cast<double>(L));
    if (formula == "linear2_5") return static_cast<float>(2.5 * static_cast<double>(L));
    if (formula == "linear1_25") return static_cast<float>(1.25 * static_cast<double>(L));
    // Each level k adds 25 minus k / 10 in whole-number division, so the gain shrinks by one every
    // ten levels. Level 12 gives 9 * 25 + 3 * 24 = 297. From level 100 the gain stays at 15: the
    // loop reaches 2025 at 99 and the closed form gives 2040 at 100, so the two join without a
    // jump.
    if (formula == "libAndSiy") {
        if (L > 99) return static_cast<float>(15 * L + 540);
        long long total = 0;
        for (long long k = 1; k <= L; ++k) total += 25 - k / 10;
        return static_cast<float>(total);
    }
    // The gain per level falls from 5 to 1 in bands of twenty levels. The constants make the bands
    // meet: level 20 gives 4 * 20 + 20 = 100, which is also 5 * 20, and level 80 gives 280 from
    // either side. Changing one slope means changing the constants of the bands after it.
    if (formula == "solomonRewards") {
        if (L < 20) return static_cast<float>(5 * L);
        if (L < 40) return static_cast<float>(4 * L + 20);
        if (L < 60) return static_cast<float>(3 * L + 60);
        if (L < 80) return static_cast<float>(2 * L + 120);
        return static_cast<float>(L + 200);
    }
    // An unknown or empty formula name counts as one point per level.
    return static_cast<float>(L);
}

// Flattens the formula's amount: 100 stays 100 under "linear", becomes 10 under "quadratic" and
// about 4.64 under "cubic". An unknown scaling gives 0, and hasRatedProperty then treats the
// property as not on the item.
float scaled(const std::string& scaling, float value) {
    if (scaling == "linear") return value;
    if (scaling == "quadratic") return std::sqrt(value);
    if (scaling == "cubic") return std::pow(value, 0.33333f);
    return 0.0f;
}

// Writes only what itemFromSave needs to rebuild the item; name, multiplier and rates are left out
// because they follow from the tables. A null isEquip omits the "isequip" key, as for the pending
// drop, which is in neither list.
void writeItem(rapidjson::Writer<rapidjson::StringBuffer>& writer, const RelicItem& item, const bool* isEquip) {
    writer.StartObject();
    writer.Key("itemtype");
    writer.Int(item.getItemType());
    writer.Key("level");
    writer.Int(item.getLevel());
    writer.Key("rarities");
    writer.Int(item.getRarity());
    if (isEquip) {
        writer.Key("isequip");
        writer.Bool(*isEquip);
    }
    writer.Key("property");
    writer.StartArray();
    for (const RelicProperty& property : item.getProperties()) {
        writer.StartObject();
        writer.Key("propertyid");
        writer.Int(property.getPropertyId());
        writer.Key("level");
        writer.Int(property.getLevel());
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

}  // namespace

std::unique_ptr<RelicItemHandle> RelicItemHandle::instance;

RelicItemHandle* RelicItemHandle::getInstance() {
    // The constructor is private, so make_unique cannot reach it.
    if (!instance) instance.reset(new RelicItemHandle());
    return instance.get();
}

// The lists, tables and balance go with the instance, and pointers from getInstance become
// invalid. The next getInstance call builds an empty handler that needs populateData and a load
// again.
void RelicItemHandle::destoryInstance() { instance.reset(); }

RelicItemHandle::RelicItemHandle() {
    // Bought items never come out as the two lowest rarities.
    boughtRarityWeights = {{1, 0.0f}, {2, 0.0f}, {3, 18.0f}, {4, 18.0f},
                           {5, 36.0f}, {6, 18.0f}, {7, 7.0f}, {8, 3.0f}};
    // Must equal the sum of the weights above. Too small a total would put the highest rarities
    // out of reach, and too large a one would let some rolls end in the fallback.
    boughtRarityTotal = 100.0f;
    // Equal weights give the 25 ids equal chances: the total of 250 makes a roll of 0 to 24999,
    // and each id covers 1000 of it, so 12345 lands on id 13.
    for (int id = 1; id <= kPropertyCount; ++id) propertyWeights[id] = 10.0f;
    propertyTotal = 250.0f;
}

RelicItemHandle::~RelicItemHandle() = default;

// Only the drop rarities take their weights from the data; the bought rarities and the property
// ids keep those set in the constructor. With a null section both tables become null, and lookups
// then fall back to their defaults.
void RelicItemHandle::populateData(vg::Dictionary* relicitemSection) {
    propertyTable = dictionaryMember(relicitemSection, "property");
    rarityTable = dictionaryMember(relicitemSection, "rarities");
    // Cleared first so that a second call does not add its chances on top of the old total.
    dropRarityWeights.clear();
    dropRarityTotal = 0.0f;
    if (rarityTable) {
        for (const auto& entry : rarityTable->entries()) {
            auto* rarity = dynamic_cast<vg::Dictionary*>(entry.second.get());
            if (!rarity) continue;
            const float chance = static_cast<float>(types().getDoubleValue(rarity->objectForKey("chance")));
            // The map key is the number at the start of the entry's text key, so the walk in
            // weightedChoice goes by number rather than by text order.
            dropRarityWeights[TypeConverter::leadingInt(entry.first)] = chance;
            dropRarityTotal += chance;
        }
    }
}

float RelicItemHandle::getPropertyRate(int propertyId) const {
    float total = 0.0f;
    // Items past the fourth stay in the list but add nothing to the bonuses.
    const std::size_t counted = std::min<std::size_t>(equipItems.size(), kMaxCountedEquips);
    for (std::size_t i = 0; i < counted; ++i) {
        for (const RelicProperty& property : equipItems[i]->getProperties()) {
            if (property.getPropertyId() == propertyId) total += property.getRate();
        }
    }
    return total;
}

// Works in hundredths of a weight. With the bought weights the total of 100 gives a roll of 0 to
// 9999 and running sums of 0, 0, 1800, 3600, 7200, 9000, 9700 and 10000, so a roll of 5000 picks
// rarity 5.
int RelicItemHandle::weightedChoice(const WeightMap& weights, float total, int fallback) {
    if (total == 0.0f) {
        for (const auto& entry : weights) total += entry.second;
    }
    // Nothing to roll over (also a negative or non-finite total).
    if (!(total > 0.0f) || !std::isfinite(total)) return fallback;
    const double range = std::floor(static_cast<double>(total * 100.0f));
    // A total below 0.01 leaves no whole step to roll.
    if (range < 1.0) return fallback;
    // Capped at 2^32 because the random source yields 32 bits; the test also keeps a huge double
    // from being cast out of range.
    const std::uint64_t modulus =
        range >= 4294967296.0 ? std::uint64_t{1} << 32 : static_cast<std::uint64_t>(range);
    const float roll = static_cast<float>(rollBelow(modulus));
    float accumulated = 0.0f;
    for (const auto& entry : weights) {
        accumulated += entry.second * 100.0f;
        // The strict comparison keeps a key of weight 0 from being picked, even by a roll of 0 on
        // the first key.
        if (roll < accumulated) return entry.first;
    }
    return fallback;
}

// Higher rarities add larger counts to the draw. For rarity 2 the weights sum to about 0.567, so
// the roll is 0 to 55: 0 to 16 gives one property and 17 to 55 gives two. Any rarity other than 1,
// 2 or 3, including the fallback 0, can get four.
int RelicItemHandle::makePropertyNum(int rarity) {
    if (rarity == 1) return 1;
    WeightMap weights = {{1, 1.0f / 6.0f}, {2, 0.4f}};
    if (rarity != 2) weights[3] = 0.75f;
    if (rarity != 2 && rarity != 3) weights[4] = 4.0f / 3.0f;
    float total = 0.0f;
    for (const auto& entry : weights) total += entry.second;
    return weightedChoice(weights, total, 1);
}

// Zone 100 gives 0, zone 101 gives 1, zone 200 gives ceil(8.33) = 9 and zone 500 gives ceil(25.9)
// = 26. Callers that need a usable item level raise the result to at least 1.
int RelicItemHandle::getLevelFromZone(int zone) {
    const float exponent = static_cast<float>(100LL - zone) / 100.0f;
    const double level = std::ceil(50.0 * (1.0 - std::pow(1.2, static_cast<double>(exponent))));
    // Zones below 100 give nothing (and a far negative zone -inf); far zones approach 50.
    if (!(level > 0.0)) return 0;
    return level >= 50.0 ? 50 : static_cast<int>(level);
}

// Formula, then scaling, then rarity: the multiplier comes after the root, so it acts on the rate
// at full strength. With "linear10", "quadratic" and a multiplier of 1, level 2 gives sqrt(20) =
// 4.47, rounded up to 4.5. A rarity missing from the table skips both multiplying and rounding.
float RelicItemHandle::calacPropertyRate(int propertyId, int level, int rarity) const {
    const vg::Dictionary* definition = getPropertyDic(propertyId);
    if (!definition) return 0.0f;
    float value = formulaAmount(textMember(definition, "levelAmountFormula"), level);
    value = scaled(textMember(definition, "scaling"), value);
    if (rarityDic(rarity)) {
        // One decimal, rounded up.
        value = std::ceil(value * rarityMultiplier(rarity) * 10.0f) / 10.0f;
    }
    // A negative saved level under a root would give NaN into every formula.
    return std::isfinite(value) ? value : 0.0f;
}

// Draws until the id has no rate above 0 on the item yet. A property whose rate came out as 0 does
// not block its id, and addProperty then replaces that entry instead of adding a second one.
int RelicItemHandle::drawPropertyId(const RelicItem& item) const {
    int id = weightedChoice(propertyWeights, propertyTotal, 1);
    for (int draws = 1; item.hasRatedProperty(id); ++draws) {
        if (draws >= kMaxPropertyDraws) {
            for (const auto& entry : propertyWeights) {
                if (!item.hasRatedProperty(entry.first)) return entry.first;
            }
            return 0;  // every id is on the item already
        }
        id = weightedChoice(propertyWeights, propertyTotal, 1);
    }
    return id;
}

// A bought item takes its level from zoneA and the fixed weights, a dropped one from zoneB and the
// table's chances. The level is then shared out among the drawn properties, and the largest share
// names the item.
int RelicItemHandle::addRelicItem(int zoneA, int zoneB, bool bought, bool toList) {
    auto item = vg::makeRef<RelicItem>();

    int level = 1;
    int rarity = 0;
    if (bought) {
        long long e = std::max(getLevelFromZone(zoneA), 1);
        // Holds a bought item to at most five levels above the best one in the lists; with no
        // items the limit is 5.
        e = std::min(e, static_cast<long long>(getHighestLevelItem()) + 5);
        const auto quarter = static_cast<long long>(std::floor(static_cast<double>(e) * 0.25));
        // The level falls in the top quarter below e: e = 20 gives 15 + (0 to 4), so 15 to 19.
        // Below e = 4 the quarter is 0 and the level stays 1.
        if (quarter > 0) {
            level = static_cast<int>(rollBelow(static_cast<std::uint64_t>(quarter)) +
                                     static_cast<long long>(std::ceil(static_cast<double>(e) * 0.75)));
        }
        rarity = weightedChoice(boughtRarityWeights, boughtRarityTotal, 0);
    } else {
        level = std::max(getLevelFromZone(zoneB), 1);
        rarity = weightedChoice(dropRarityWeights, dropRarityTotal, 0);
    }
    item->setRarity(rarity);

    const int count = makePropertyNum(rarity);
    int remaining = level;
    int namingId = 0;
    int namingLevel = 0;
    // Each pass except the last takes a random share but leaves at least one level for each
    // property still to come. With level 10 and three properties the first takes 1 to 7; if it
    // takes 7, the second can take only 1 and the last gets 2. When there are fewer levels than
    // properties, the shares are 1 and the loop stops once the levels run out, so the item has
    // fewer properties than count.
    for (int i = 0; i < count; ++i) {
        const int id = drawPropertyId(*item);
        if (id == 0) break;
        int share = 1;
        if (i == count - 1) {
            share = remaining;
        } else {
            const int spare = remaining - (count - i);
            if (spare >= 1) share = 1 + static_cast<int>(rollBelow(static_cast<std::uint64_t>(spare)));
        }
        const int maxLevel = getPropertyMaxLevel(id);
        // A maxLevel of 0 means no cap, which is also what an unknown property gives.
        if (maxLevel > 0 && share > maxLevel) share = maxLevel;
        remaining -= share;
        item->addProperty(id, share, calacPropertyRate(id, share, rarity));
        // The strict comparison lets the first of several equal shares name the item; itemFromSave
        // settles ties the same way, so the name survives a reload.
        if (share > namingLevel) {
            namingLevel = share;
            namingId = id;
        }
        if (remaining < 1) break;
    }
    // Levels a cap left unassigned are dropped.
    item->setLevel(level - remaining);
    item->setItemType(static_cast<int>(rollBelow(RelicItem::kItemTypeCount)));
    // Has to follow setRarity and setItemType, since the name and multiplier are built from both.
    finishItem(*item, namingId);

    if (toList) return placeInLists(item);
    // Replaces a pending drop that was not picked up.
    dropRelicItem = item;
    return 0;
}

// Picks a zone from low up to but not including high. For current 120 and highest 200, high starts
// at 132 and reach is 40; the gap of 12 is too narrow, so high becomes 160 and the zone is one of
// 120 to 159 that is not a multiple of five.
void RelicItemHandle::makeRelicItemZone(int currentZone, int highestZone) {
    if (isDrop) return;
    long long low = currentZone;
    long long high = static_cast<long long>(std::ceil(static_cast<double>(highestZone) * 0.66));
    const auto reach = static_cast<long long>(std::ceil(static_cast<double>(high) * 0.3));
    if (high - low <= reach) high = low + reach;
    // Early zones are lifted to the range 99 to 100, where the boss rule leaves 99; its level of 0
    // is raised to 1 in addRelicItem.
    low = std::max(low, 99LL);
    high = std::max(high, 101LL);
    long long span = std::llabs(high - low);
    // Equal ends still leave one zone to draw.
    if (high == low) span += 1;

    long long zone = low;
    for (int draws = 0; draws < kMaxZoneDraws; ++draws) {
        zone = low + static_cast<long long>(rollBelow(static_cast<std::uint64_t>(span)));
        if (zone % 5 != 0) break;
    }
    // Still a boss zone: the one above it is the nearest that is not.
    if (zone % 5 == 0) zone += 1;
    zone = std::min<long long>(zone, INT_MAX);  // INT_MAX is no boss zone
    dropLevel = static_cast<int>(zone);
    // The first argument is not read for an unbought item; the level comes from dropLevel alone.
    addRelicItem(highestZone, dropLevel, false, false);
}

int RelicItemHandle::placeInLists(const vg::RefPtr<RelicItem>& item) {
    if (equipItems.size() < static_cast<std::size_t>(kMaxCountedEquips)) {
        equipItems.push_back(item);
        return 1;
    }
    unEquipItems.push_back(item);
    return 0;
}

int RelicItemHandle::pickUpDropRelicItem(int /*ignored*/) {
    if (!dropRelicItem) return 0;
    vg::RefPtr<RelicItem> item;
    // Empties the pending slot before the item is placed, so a second call adds nothing. A result
    // of 0 means either bagged or no drop, and isDrop and dropLevel stay as they were.
    item.swap(dropRelicItem);
    return placeInLists(item);
}

void RelicItemHandle::swapRelicItem(int equipIndex, int bagIndex) {
    // After these checks at most one index is -1 and the other is valid in its list, so the
    // branches below can use them directly.
    if (equipIndex < -1 || bagIndex < -1) return;
    if (equipIndex >= getEquipCount() || bagIndex >= getUnEquipCount()) return;
    if (equipIndex == -1 && bagIndex == -1) return;

    // Read before the lists change, because afterwards the old index may name another item.
    const vg::RefPtr<RelicItem> selected = getSelectRelicItem();
    if (equipIndex == -1) {
        const auto at = unEquipItems.begin() + bagIndex;
        // Appending can take the equipped list past four; the extra item then adds nothing to
        // getPropertyRate.
        equipItems.push_back(*at);
        unEquipItems.erase(at);
    } else if (bagIndex == -1) {
        const auto at = equipItems.begin() + equipIndex;
        unEquipItems.push_back(*at);
        equipItems.erase(at);
    } else {
        std::swap(equipItems[static_cast<std::size_t>(equipIndex)], unEquipItems[static_cast<std::size_t>(bagIndex)]);
    }
    // Keep the selection on the same item, wherever it went.
    if (!selected) return;
    // Compares object identity, not contents, so two items with equal values are not confused.
    for (std::size_t i = 0; i < equipItems.size(); ++i) {
        if (equipItems[i] == selected) {
            setSelection(static_cast<int>(i), true);
            return;
        }
    }
    for (std::size_t i = 0; i < unEquipItems.size(); ++i) {
        if (unEquipItems[i] == selected) {
            setSelection(static_cast<int>(i), false);
            return;
        }
    }
}

void RelicItemHandle::ChangeEquipSelectRelicItem() {
    if (!getSelectRelicItem()) return;
    if (selectIsEquip) {
        swapRelicItem(selectIndex, -1);
    } else {
        swapRelicItem(-1, selectIndex);
    }
}

// An index outside the list gives null, including the -1 of a cleared selection, so a null result
// from getSelectRelicItem means nothing valid is selected.
vg::RefPtr<RelicItem> RelicItemHandle::getRelicItem(int index, bool equipped) const {
    const auto& list = equipped ? equipItems : unEquipItems;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

vg::RefPtr<RelicItem> RelicItemHandle::getSelectRelicItem() const { return getRelicItem(selectIndex, selectIsEquip); }

void RelicItemHandle::addPoints(int points) { salvagePoints = SpecialCalc::addTwoNum(salvagePoints, static_cast<double>(points)); }

// Credits the points but leaves the item in its list; delSelectRelicItem does both steps.
void RelicItemHandle::addSalvagePoints(int index, bool equipped) {
    if (const auto item = getRelicItem(index, equipped)) addPoints(item->getSalvagePoints());
}

// The sign is kept: spending 30 points takes an argument of -30.
void RelicItemHandle::deductSalvagePoints(int amount) { addPoints(amount); }

void RelicItemHandle::deductSalvagePoints(const clickerNum& amount) {
    salvagePoints = SpecialCalc::addTwoNum(salvagePoints, amount);
}

void RelicItemHandle::delSelectRelicItem() {
    const auto item = getSelectRelicItem();
    if (!item) return;
    addPoints(item->getSalvagePoints());
    auto& list = selectIsEquip ? equipItems : unEquipItems;
    // The null check above has already shown that selectIndex is valid for this list.
    list.erase(list.begin() + selectIndex);
    // The index would now name the next item.
    clearSelection();
}

void RelicItemHandle::delAllUnEquipRelicItem() {
    // The total has to be taken before the bag is emptied.
    salvagePoints = SpecialCalc::addTwoNum(salvagePoints, getAllUnEquipSalvagePoints());
    unEquipItems.clear();
    // A selection among the equipped items stays valid, since that list does not change.
    if (!selectIsEquip) clearSelection();
}

clickerNum RelicItemHandle::getAllUnEquipSalvagePoints() const {
    clickerNum total;
    for (const auto& item : unEquipItems) {
        total = SpecialCalc::addTwoNum(total, static_cast<double>(item->getSalvagePoints()));
    }
    return total;
}

// Leaves out the pending drop, so an item not yet picked up does not raise the level limit for
// bought items.
int RelicItemHandle::getHighestLevelItem() const {
    int highest = 0;
    for (const auto& item : equipItems) highest = std::max(highest, item->getLevel());
    for (const auto& item : unEquipItems) highest = std::max(highest, item->getLevel());
    return highest;
}

// The table is keyed by the number as text, so rarity 3 is looked up as "3".
vg::Dictionary* RelicItemHandle::rarityDic(int rarity) const {
    return dictionaryMember(rarityTable.get(), std::to_string(rarity));
}

float RelicItemHandle::rarityMultiplier(int rarity) const {
    const vg::Dictionary* definition = rarityDic(rarity);
    // An unknown rarity scales nothing.
    return definition ? static_cast<float>(types().getDoubleValue(definition->objectForKey("multiplier"))) : 1.0f;
}

std::string RelicItemHandle::getRelicItemTypeName(int rarity) const { return textMember(rarityDic(rarity), "name"); }

std::string RelicItemHandle::getRelicItemTypeColor(int rarity) const { return textMember(rarityDic(rarity), "color"); }

vg::Dictionary* RelicItemHandle::getPropertyDic(int propertyId) const {
    return dictionaryMember(propertyTable.get(), std::to_string(propertyId));
}

int RelicItemHandle::getPropertyMaxLevel(int propertyId) const { return intMember(getPropertyDic(propertyId), "maxLevel"); }

std::string RelicItemHandle::makeItemName(int rarity, int propertyId, int itemType) const {
    // Type 0 uses "RelicItem_cpp_1". The sum is done in long long because a saved item type can be
    // any int, and adding 1 to the largest would overflow.
    const std::string key = "RelicItem_cpp_" + std::to_string(static_cast<long long>(itemType) + 1);
    const std::string format = CurrentLanguage::getInstance()->getStringForKey(key);
    return vg::formatText(format, getRelicItemTypeName(rarity), textMember(getPropertyDic(propertyId), "name"));
}

void RelicItemHandle::finishItem(RelicItem& item, int namingPropertyId) const {
    item.setName(makeItemName(item.getRarity(), namingPropertyId, item.getItemType()));
    item.setMultiplier(rarityMultiplier(item.getRarity()));
}

std::string RelicItemHandle::getRelicJsonString() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("droplevel");
    writer.Int(dropLevel);
    writer.Key("isdrop");
    writer.Bool(isDrop);
    writer.Key("salvagePoints");
    // Written as text to keep digits that a JSON number read back as a double could lose;
    // bigMember reads it.
    writer.String(SpecialCalc::toStdString(salvagePoints));
    writer.Key("relicitems");
    writer.StartArray();
    const bool equipped = true;
    const bool bagged = false;
    const std::size_t counted = std::min<std::size_t>(equipItems.size(), kMaxCountedEquips);
    for (std::size_t i = 0; i < counted; ++i) writeItem(writer, *equipItems[i], &equipped);
    for (const auto& item : unEquipItems) writeItem(writer, *item, &bagged);
    // Equipped items past the counted four would otherwise vanish from the
    // save; they come back in the bag.
    for (std::size_t i = counted; i < equipItems.size(); ++i) writeItem(writer, *equipItems[i], &bagged);
    writer.EndArray();
    // Without a pending drop the key is left out, and loading then leaves the slot empty.
    if (dropRelicItem) {
        writer.Key("dropRelicitem");
        writeItem(writer, *dropRelicItem, nullptr);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Rebuilds an item from its saved ids and levels, computing rates with the current tables, so
// changed balance data also affects old items. The item level is taken as saved, not summed from
// the properties.
vg::RefPtr<RelicItem> RelicItemHandle::itemFromSave(vg::Dictionary* entry) const {
    auto item = vg::makeRef<RelicItem>();
    item->setItemType(intMember(entry, "itemtype"));
    item->setLevel(intMember(entry, "level"));
    item->setRarity(intMember(entry, "rarities"));

    int namingId = 0;
    int namingLevel = 0;
    bool named = false;
    if (const vg::Array* properties = arrayMember(entry, "property")) {
        for (const auto& value : properties->items()) {
            const auto* property = dynamic_cast<const vg::Dictionary*>(value.get());
            if (!property) continue;
            const int id = intMember(property, "propertyid");
            const int level = intMember(property, "level");
            item->addProperty(id, level, calacPropertyRate(id, level, item->getRarity()));
            // The first property is taken whatever its level, even 0 or below; later ones must be
            // strictly higher. Levels 3, 7, 7 name the item after the second.
            if (!named || level > namingLevel) {
                named = true;
                namingLevel = level;
                namingId = id;
            }
        }
    }
    // The item is still returned, named with property id 0 and without any rates.
    if (!named) vg::Log::print("propertys of relicItem is null");
    finishItem(*item, namingId);
    return item;
}

void RelicItemHandle::setRelicItemByJsonString(vg::Dictionary* relicData) {
    // A null save returns before anything is cleared, so the current state survives.
    if (!relicData) return;
    // A save is the whole relic state, never added to what is there.
    equipItems.clear();
    unEquipItems.clear();
    dropRelicItem.reset();
    // Old indexes would point into the newly loaded lists.
    clearSelection();

    dropLevel = intMember(relicData, "droplevel");
    isDrop = types().getBoolValue(relicData->objectForKey("isdrop"));
    salvagePoints = bigMember(relicData, "salvagePoints");

    if (const vg::Array* items = arrayMember(relicData, "relicitems")) {
        for (const auto& value : items->items()) {
            auto* entry = dynamic_cast<vg::Dictionary*>(value.get());
            if (!entry) continue;
            const auto item = itemFromSave(entry);
            const bool wantsEquip = types().getBoolValue(entry->objectForKey("isequip"));
            // A fifth equipped entry would count for nothing; keep it in the bag.
            if (wantsEquip && equipItems.size() < static_cast<std::size_t>(kMaxCountedEquips)) {
                equipItems.push_back(item);
            } else {
                unEquipItems.push_back(item);
            }
        }
    }
    if (auto* drop = dictionaryMember(relicData, "dropRelicitem")) dropRelicItem = itemFromSave(drop);
}
