/*
 * Checks how relics are rolled, rated, named, carried, salvaged and saved, using a small data
 * table and a scripted random source. The fixture rebuilds the singleton handle, fills its tables
 * and replaces the random source with a queue. Tests thus depend on the order of draws: a level
 * for bought items, then rarity, property count, property ids with their level shares, and last
 * the item type. Items enter either by rolling or through load(), which replaces the handle's
 * whole state. The tables have to be filled first, since names and rates are worked out from them
 * and not read from the save.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/RelicItem.h"
#include "model/RelicItemHandle.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/SpecialCalc.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Log.h"
#include "platform/system/Random.h"

namespace {

// Every formula and scaling kind appears once; 17 is capped at 5 levels.
const char* const kRelicSection = R"({
  "property": {
    "1": {"name": "Vigor", "color": "255,0,0", "maxLevel": 0, "levelAmountFormula": "linear10", "scaling": "linear", "effectDescription": "a"},
    "2": {"name": "Focus", "color": "0,255,0", "maxLevel": 0, "levelAmountFormula": "linear5", "scaling": "linear", "effectDescription": "b"},
    "3": {"name": "Patience", "color": "0,0,255", "maxLevel": 0, "levelAmountFormula": "linear0_25", "scaling": "linear", "effectDescription": "c"},
    "4": {"name": "Haste", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear15", "scaling": "linear", "effectDescription": "d"},
    "5": {"name": "Luck", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear25", "scaling": "linear", "effectDescription": "e"},
    "6": {"name": "Wisdom", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear0_1", "scaling": "linear", "effectDescription": "f"},
    "7": {"name": "Gilding", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear0_5", "scaling": "linear", "effectDescription": "g"},
    "8": {"name": "Rush", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2", "scaling": "linear", "effectDescription": "h"},
    "9": {"name": "Storm", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2_5", "scaling": "linear", "effectDescription": "i"},
    "10": {"name": "Ember", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear1_25", "scaling": "linear", "effectDescription": "j"},
    "11": {"name": "Tome", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "libAndSiy", "scaling": "linear", "effectDescription": "k"},
    "12": {"name": "Crown", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "solomonRewards", "scaling": "linear", "effectDescription": "l"},
    "13": {"name": "Plain", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "mystery", "scaling": "linear", "effectDescription": "m"},
    "14": {"name": "Square", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear10", "scaling": "quadratic", "effectDescription": "n"},
    "15": {"name": "Cube", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear10", "scaling": "cubic", "effectDescription": "o"},
    "16": {"name": "Void", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear10", "scaling": "sideways", "effectDescription": "p"},
    "17": {"name": "Capped", "color": "1,1,1", "maxLevel": 5, "levelAmountFormula": "linear5", "scaling": "linear", "effectDescription": "q"},
    "18": {"name": "P18", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2", "scaling": "linear", "effectDescription": "r"},
    "19": {"name": "P19", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2", "scaling": "linear", "effectDescription": "s"},
    "20": {"name": "P20", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2", "scaling": "linear", "effectDescription": "t"},
    "21": {"name": "P21", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2", "scaling": "linear", "effectDescription": "u"},
    "22": {"name": "P22", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2", "scaling": "linear", "effectDescription": "v"},
    "23": {"name": "P23", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2", "scaling": "linear", "effectDescription": "w"},
    "24": {"name": "P24", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2", "scaling": "linear", "effectDescription": "x"},
    "25": {"name": "P25", "color": "1,1,1", "maxLevel": 0, "levelAmountFormula": "linear2", "scaling": "linear", "effectDescription": "y"}
  },
  "rarities": {
    "1": {"chance": 40, "multiplier": 1.0, "name": "Common", "color": "200,200,200"},
    "2": {"chance": 25, "multiplier": 1.2, "name": "Uncommon", "color": "100,220,100"},
    "3": {"chance": 15, "multiplier": 1.5, "name": "Rare", "color": "80,140,255"},
    "4": {"chance": 10, "multiplier": 1.8, "name": "Epic", "color": "170,90,230"},
    "5": {"chance": 5, "multiplier": 2.0, "name": "Heroic", "color": "255,160,40"},
    "6": {"chance": 3, "multiplier": 2.4, "name": "Mythic", "color": "255,80,80"},
    "7": {"chance": 1.5, "multiplier": 2.7, "name": "Ancient", "color": "255,215,0"},
    "8": {"chance": 0.5, "multiplier": 3.0, "name": "Divine", "color": "255,255,255"}
  }
})";

// The first %s takes the rarity's name and the second the naming property's. The number in the key
// is the item type plus one, so type 0 is the shield and type 4 the helmet.
const char* const kTexts = R"({"chdata": {
  "RelicItem_cpp_1": "%s shield of %s", "RelicItem_cpp_2": "%s treasure of %s",
  "RelicItem_cpp_3": "%s weapon of %s", "RelicItem_cpp_4": "%s ring of %s",
  "RelicItem_cpp_5": "%s helmet of %s"}})";

struct Prop {
    int id;
    int level;
};

// Without a value for equip the key is left out, as in the saved pending drop. The order of props
// is kept, which matters because the first of several equally high properties names the item.
std::string itemJson(int type, int level, int rarity, std::optional<bool> equip, std::vector<Prop> props) {
    std::string text = "{\"itemtype\":" + std::to_string(type) + ",\"level\":" + std::to_string(level) +
                       ",\"rarities\":" + std::to_string(rarity);
    if (equip) text += std::string(",\"isequip\":") + (*equip ? "true" : "false");
    text += ",\"property\":[";
    for (std::size_t i = 0; i < props.size(); ++i) {
        if (i) text += ",";
        text += "{\"propertyid\":" + std::to_string(props[i].id) + ",\"level\":" + std::to_string(props[i].level) + "}";
    }
    return text + "]}";
}

class RelicItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An earlier test may have left a handle behind; destroying it first means each test
        // starts with no items, points or tables.
        RelicItemHandle::destoryInstance();
        handle = RelicItemHandle::getInstance();
        vg::Dictionary* data = vg::JsonConverter::dictionaryFrom(kRelicSection);
        ASSERT_NE(data, nullptr);
        handle->populateData(data);
        // The counted reference keeps the old text table alive while the test's own table is in
        // use.
        savedTexts = CurrentLanguage::getInstance()->textTable;
        CurrentLanguage::getInstance()->readLanguageJson(vg::JsonConverter::dictionaryFrom(kTexts));
        // The source calls back into this fixture, so TearDown has to remove it before the fixture
        // object is gone.
        vg::Random::setSourceForTesting([this] { return nextRoll(); });
    }

    void TearDown() override {
        vg::Random::setSourceForTesting({});
        // A test may install a sink that writes to one of its local variables, so it must not stay
        // installed for the next test.
        vg::Log::setSink({});
        CurrentLanguage::getInstance()->textTable = savedTexts;
        RelicItemHandle::destoryInstance();
        // The pool is emptied last, once the texts and the handle have let go of their
        // dictionaries.
        vg::AutoreleasePool::getInstance().clear();
    }

    // The rolls in order; once used up, the tail repeats (or the test fails).
    void script(std::initializer_list<std::uint32_t> values, std::optional<std::uint32_t> repeat = std::nullopt) {
        rolls.assign(values);
        tail = repeat;
        // The counter restarts with each script, so draws speaks only of the calls made since
        // then.
        draws = 0;
    }

    std::uint32_t nextRoll() {
        ++draws;
        if (!rolls.empty()) {
            const std::uint32_t value = rolls.front();
            rolls.pop_front();
            return value;
        }
        if (tail) return *tail;
        // With no tail, a draw too many fails the test instead of passing unnoticed. The 0 only
        // lets the code under test run on to its end.
        ADD_FAILURE() << "random source used more often than scripted";
        return 0;
    }

    // The assertion leaves only this helper, not the calling test. Loading replaces the items,
    // points and drop state, so a test can load again for a fresh start.
    void load(const std::string& json) {
        vg::Dictionary* dictionary = vg::JsonConverter::dictionaryFrom(json);
        ASSERT_NE(dictionary, nullptr) << json;
        handle->setRelicItemByJsonString(dictionary);
    }

    // Items keyed by level so a list reads as the levels in order.
    static std::vector<int> levels(const std::vector<vg::RefPtr<RelicItem>>& list) {
        std::vector<int> result;
        for (const auto& item : list) result.push_back(item->getLevel());
        return result;
    }

    // Borrowed from the singleton: the pointer is dead once destoryInstance() has run, and a test
    // that does so must fetch the new one.
    RelicItemHandle* handle = nullptr;
    vg::RefPtr<vg::Dictionary> savedTexts;
    std::deque<std::uint32_t> rolls;
    std::optional<std::uint32_t> tail;
    int draws = 0;
};

TEST_F(RelicItemTest, SingletonIsFreedAndRebuilt) {
    handle->setDropLevel(321);
    handle->deductSalvagePoints(50);
    RelicItemHandle::destoryInstance();
    RelicItemHandle* fresh = RelicItemHandle::getInstance();
    // The old and new addresses are not compared, since the allocator may give out the same one
    // again. The lost state is what proves the rebuild.
    EXPECT_EQ(fresh->getDropLevel(), 0);
    EXPECT_EQ(SpecialCalc::compareTwoNum(fresh->getSalvagePoints(), 0.0), 0);
    EXPECT_EQ(fresh->getPropertyDic(1), nullptr);  // tables come with the next populateData
    EXPECT_EQ(fresh, RelicItemHandle::getInstance());
}

TEST_F(RelicItemTest, SalvagePointsTruncateLevelTimesMultiplier) {
    // Points are level x 10 x multiplier, cut to a whole number: 7 x 10 x 1.5 = 105. The largest
    // level would overflow an int and stays at INT_MAX instead.
    const struct {
        int level;
        float multiplier;
        int points;
    } cases[] = {{1, 1.0f, 10}, {7, 1.5f, 105}, {3, 1.2f, 36}, {5, 2.7f, 135}, {INT_MAX, 3.0f, INT_MAX}};
    for (const auto& c : cases) {
        RelicItem item;
        item.setLevel(c.level);
        item.setMultiplier(c.multiplier);
        EXPECT_EQ(item.getSalvagePoints(), c.points) << c.level << " x " << c.multiplier;
    }
}

TEST_F(RelicItemTest, ItemPropertiesReplaceByIdAndAreBoundsChecked) {
    RelicItem item;
    item.addProperty(3, 2, 0.5f);
    item.addProperty(1, 4, 40.0f);
    // A second property with id 3 overwrites the first in its old place, so the count stays 2 and
    // index 0 now holds level 5.
    item.addProperty(3, 5, 1.3f);
    ASSERT_EQ(item.getPropertyCount(), 2);
    EXPECT_EQ(item.getPropertyByIndex(0), RelicProperty(3, 5, 1.3f));
    EXPECT_EQ(item.getPropertyByIndex(1), RelicProperty(1, 4, 40.0f));
    EXPECT_FALSE(item.getPropertyByIndex(2).has_value());
    EXPECT_FALSE(item.getPropertyByIndex(-1).has_value());
    EXPECT_FLOAT_EQ(item.getPropertyRate(1), 40.0f);
    EXPECT_FLOAT_EQ(item.getPropertyRate(9), 0.0f);
    item.setItemType(4);
    EXPECT_EQ(item.getTypeName(), "helmet");
    // Item types run from 0 to 4; a type past them has no name but is no error.
    item.setItemType(5);
    EXPECT_EQ(item.getTypeName(), "");
}

TEST_F(RelicItemTest, LevelFromZone) {
    // Levels grow more slowly with height: zone 200 gives 9 and zone 1000 gives 41, and the top is
    // 50. At zone 100 and below the result is 0. The extreme integers check that the calculation
    // does not overflow.
    const struct {
        int zone;
        int level;
    } cases[] = {{100, 0}, {200, 9}, {1000, 41}, {190, 8}, {99, 0}, {50, 0}, {-5, 0},
                 {INT_MIN, 0}, {100000, 50}, {INT_MAX, 50}};
    for (const auto& c : cases) EXPECT_EQ(RelicItemHandle::getLevelFromZone(c.zone), c.level) << c.zone;
}

TEST_F(RelicItemTest, PropertyRateFormulasAndScalings) {
    // Rarity 0 is not in the table, so these are the raw values.
    const struct {
        int id;
        int level;
        // The formula comes first and the scaling takes a root of its result. Id 14 at level 10
        // has 10 x 10 = 100, and the square root is 10. Id 15 at level 100 has 1000, raised to
        // 0.33333, which is just under 10 because the exponent is not an exact third.
        float rate;
    } cases[] = {
        {1, 3, 30.0f},    {2, 3, 15.0f},    {3, 3, 0.75f},    {4, 2, 30.0f},    {5, 2, 50.0f},
        {6, 3, 0.3f},     {7, 3, 1.5f},     {8, 4, 8.0f},     {9, 3, 7.5f},     {10, 3, 3.75f},
        {11, 0, 0.0f},    {11, 9, 225.0f},  {11, 10, 249.0f}, {11, 99, 2025.0f}, {11, 100, 2040.0f},
        {12, 19, 95.0f},  {12, 20, 100.0f}, {12, 39, 176.0f}, {12, 40, 180.0f}, {12, 59, 237.0f},
        {12, 60, 240.0f}, {12, 79, 278.0f}, {12, 80, 280.0f}, {12, 300, 500.0f},
        {13, 7, 7.0f},    {14, 10, 10.0f},  {15, 100, std::pow(1000.0f, 0.33333f)}, {16, 4, 0.0f},
        {26, 4, 0.0f},    {0, 4, 0.0f},     {14, -4, 0.0f},
    };
    // Id 12 pays 5 per level up to 20, then 4, 3 and 2 for twenty levels each, and 1 from there
    // on: level 39 is 100 + 19 x 4 = 176. An unknown formula returns the level itself, while an
    // unknown scaling, an unknown id or a root of a negative value gives 0.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(handle->calacPropertyRate(c.id, c.level, 0), c.rate) << "id " << c.id << " level " << c.level;
    }
}

TEST_F(RelicItemTest, RarityScalesAndRoundsUpToOneDecimal) {
    const struct {
        int id;
        int level;
        int rarity;
        float rate;
    } cases[] = {
        {3, 3, 2, 0.9f},     // 0.75 x 1.2
        {3, 3, 1, 0.8f},     // 0.75 rounded up
        {1, 2, 2, 24.0f},    // 20 x 1.2
        {10, 1, 4, 2.3f},    // 1.25 x 1.8 = 2.25
        {6, 1, 8, 0.3f},     // 0.1 x 3.0
        {11, 10, 7, 672.3f}, // 249 x 2.7
    };
    // Rounding goes up, so 2.25 becomes 2.3, but float noise must not push an exact value further:
    // 0.1 x 3.0 stays 0.3 and does not become 0.4.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(handle->calacPropertyRate(c.id, c.level, c.rarity), c.rate)
            << "id " << c.id << " level " << c.level << " rarity " << c.rarity;
    }
}

TEST_F(RelicItemTest, WeightedChoiceWalksKeysInAscendingOrder) {
    // The keys are deliberately out of order. Sorted, key 1 owns rolls 0 to 99, key 3 owns 100 to
    // 299 and key 7 owns 300 to 349, at a hundred rolls per unit of weight.
    const RelicItemHandle::WeightMap weights = {{7, 0.5f}, {3, 2.0f}, {1, 1.0f}};
    const struct {
        // A total of 0 means that the weights are summed. A given total larger than the sum leaves
        // a gap: with 5 the range is 500, and roll 420 falls behind the last key.
        float total;
        std::uint32_t roll;
        int result;
    } cases[] = {
        {0.0f, 0, 1},   {0.0f, 99, 1},  {0.0f, 100, 3}, {0.0f, 299, 3},
        {0.0f, 300, 7}, {0.0f, 349, 7}, {0.0f, 350, 1},  // the sum 3.5 gives rolls below 350
        {5.0f, 420, -9},                                  // past every key: the fallback
    };
    for (const auto& c : cases) {
        script({c.roll});
        EXPECT_EQ(RelicItemHandle::weightedChoice(weights, c.total, -9), c.result) << c.total << " / " << c.roll;
        EXPECT_EQ(draws, 1);
    }
}

TEST_F(RelicItemTest, WeightedChoiceWithNothingToRollGivesFallbackWithoutDividing) {
    const struct {
        RelicItemHandle::WeightMap weights;
        float total;
    } cases[] = {
        {{}, 0.0f},
        {{{1, 0.0f}, {2, 0.0f}}, 0.0f},
        {{{1, 5.0f}}, -3.0f},
        {{{1, -5.0f}}, 0.0f},
        {{{1, 0.004f}}, 0.0f},  // floor(0.4) is 0
        {{{1, 5.0f}}, std::nanf("")},
        {{{1, 5.0f}}, INFINITY},
    };
    // An empty script turns any draw into a failure. The range must be found unusable before the
    // source is asked, because a roll is reduced modulo that range and 0 or a non-finite value
    // cannot serve.
    script({});
    for (const auto& c : cases) EXPECT_EQ(RelicItemHandle::weightedChoice(c.weights, c.total, 42), 42);
    EXPECT_EQ(draws, 0);
}

TEST_F(RelicItemTest, PropertyCountByRarity) {
    EXPECT_EQ(RelicItemHandle::makePropertyNum(1), 1);  // no roll
    EXPECT_EQ(draws, 0);
    const struct {
        int rarity;
        std::uint32_t roll;
        // A rarity limits how many properties are possible and so how far the range reaches. For
        // rarity 2, roll 56 wraps round to 0 and gives one property; for rarity 3 the range goes
        // on, so 56 still gives two and 57 gives three. Rarity 0 may get four, like the high
        // rarities.
        int count;
    } cases[] = {
        {2, 16, 1}, {2, 17, 2}, {2, 55, 2}, {2, 56, 1},  // rolls below floor(56.67)
        {3, 56, 2}, {3, 57, 3}, {3, 130, 3},
        {5, 131, 3}, {8, 132, 4}, {0, 200, 4},
    };
    for (const auto& c : cases) {
        script({c.roll});
        EXPECT_EQ(RelicItemHandle::makePropertyNum(c.rarity), c.count) << c.rarity << " / " << c.roll;
    }
}

TEST_F(RelicItemTest, CommonDropHoldsTheWholeLevelInOneProperty) {
    // Rarity roll 0 -> rarity 1, property roll 0 -> id 1, type roll 2 -> weapon.
    script({0, 0, 2});
    // Rarity 1 has a fixed property count and a single property takes all levels, so neither the
    // count nor a share is rolled. With the last argument true the item is equipped at once and
    // the call returns 1.
    EXPECT_EQ(handle->addRelicItem(5, 200, false, true), 1);
    EXPECT_TRUE(rolls.empty());
    auto item = handle->getRelicItem(0, true);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getRarity(), 1);
    EXPECT_EQ(item->getLevel(), 9);
    ASSERT_EQ(item->getPropertyCount(), 1);
    // All 9 levels of zone 200 go to id 1 at 10 each, and rarity 1 multiplies by 1.0, which makes
    // 90.
    EXPECT_EQ(item->getPropertyByIndex(0), RelicProperty(1, 9, 90.0f));
    EXPECT_EQ(item->getItemType(), 2);
    EXPECT_EQ(item->getTypeName(), "weapon");
    EXPECT_EQ(item->getName(), "Common weapon of Vigor");
    EXPECT_FLOAT_EQ(item->getMultiplier(), 1.0f);
}

TEST_F(RelicItemTest, RolledItemSplitsLevelsAcrossProperties) {
    // The drop chances add up to 100, so the range is 10000, and rarity 4 covers 8000 to 8999.
    // Each share leaves one level for every property still to come: of 41 levels the first can
    // take 1 to 38, and of the remaining 31 the second can take 1 to 29. The last property gets
    // the rest without a roll.
    script({8500,        // rarity 4
            100,         // three properties
            1000, 9,     // id 2 with 1 + 9 % 38 levels
            0, 28,       // id 1 with 1 + 28 % 29 levels
            1000, 2000,  // id 2 again is redrawn: id 3 takes the last 2
            3});         // ring
    // With the last argument false the item waits as the pending drop, the equipped list stays as
    // it is and the call returns 0.
    EXPECT_EQ(handle->addRelicItem(0, 1000, false, false), 0);
    EXPECT_TRUE(rolls.empty());
    EXPECT_EQ(handle->getEquipCount(), 0);
    auto item = handle->getDropRelicItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getLevel(), 41);
    EXPECT_EQ(item->getRarity(), 4);
    ASSERT_EQ(item->getPropertyCount(), 3);
    EXPECT_EQ(item->getPropertyByIndex(0), RelicProperty(2, 10, handle->calacPropertyRate(2, 10, 4)));
    EXPECT_EQ(item->getPropertyByIndex(1), RelicProperty(1, 29, handle->calacPropertyRate(1, 29, 4)));
    EXPECT_EQ(item->getPropertyByIndex(2), RelicProperty(3, 2, handle->calacPropertyRate(3, 2, 4)));
    EXPECT_FLOAT_EQ(item->getPropertyRate(2), 90.0f);  // 50 x 1.8
    EXPECT_EQ(item->getName(), "Epic ring of Vigor");  // the 29-level property names it
    EXPECT_FLOAT_EQ(item->getMultiplier(), 1.8f);
}

TEST_F(RelicItemTest, MaxLevelCapDropsTheUnassignedLevels) {
    // Rarity 1, id 17 (capped at 5) rolled with the 8 levels of zone 190.
    script({0, 16000, 0});
    handle->addRelicItem(0, 190, false, true);
    auto item = handle->getRelicItem(0, true);
    ASSERT_TRUE(item);
    // The item's level is the sum of what its properties hold, not the level of the zone: 3 of the
    // 8 levels found no place and are gone.
    EXPECT_EQ(item->getLevel(), 5);
    EXPECT_EQ(item->getPropertyByIndex(0), RelicProperty(17, 5, 25.0f));
}

TEST_F(RelicItemTest, BoughtItemLevelFollowsHighestOwnedLevel) {
    // No items: e = min(L(1000) = 41, 0 + 5) = 5, q = 1, level ceil(3.75) = 4.
    // Bought rarity roll 0 skips the two zero weights: rarity 3.
    script({7, 0, 0, 0, 0});
    // Five rolls are needed here: one for the level, then rarity, property count, property id and
    // type.
    EXPECT_EQ(handle->addRelicItem(1000, 3, true, true), 1);
    auto item = handle->getRelicItem(0, true);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getLevel(), 4);
    EXPECT_EQ(item->getRarity(), 3);

    // A huge owned level no longer caps: e = 41, q = 10, level 7 % 10 + 31.
    load("{\"relicitems\":[" + itemJson(0, INT_MAX, 1, true, {{1, 1}}) + "]}");
    script({7, 0, 0, 0, 0});
    handle->addRelicItem(1000, 3, true, true);
    // Loading removed the item bought before, so index 1 is the new one. Adding 5 to an owned
    // level of INT_MAX must not wrap to a negative number, or the smaller of the two values would
    // no longer be 41.
    EXPECT_EQ(handle->getRelicItem(1, true)->getLevel(), 38);

    // Zones below 100 still give level 1 items.
    handle->setRelicItemByJsonString(vg::Dictionary::create());
    // One roll fewer: the zone allows level 0, so there is no span to draw a level from, and the
    // result is raised to 1.
    script({0, 0, 0, 0});
    handle->addRelicItem(-50, 3, true, true);
    EXPECT_EQ(handle->getRelicItem(0, true)->getLevel(), 1);
}

TEST_F(RelicItemTest, PropertyRedrawIsBoundedWhenTheSourceRepeats) {
    // Rarity 8 with four properties, then every roll is 0 (id 1): the
    // redraws give up and take the first free ids in order.
    script({9999, 200}, 0u);
    handle->addRelicItem(0, 1000, false, true);
    auto item = handle->getRelicItem(0, true);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->getPropertyCount(), 4);
    const int ids[] = {1, 2, 3, 4};
    // Each share roll of 0 gives the minimum of one level, and the fourth property takes the
    // remaining 41 - 3 = 38.
    const int shares[] = {1, 1, 1, 38};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(item->getPropertyByIndex(i)->getPropertyId(), ids[i]);
        EXPECT_EQ(item->getPropertyByIndex(i)->getLevel(), shares[i]);
    }
    EXPECT_EQ(item->getLevel(), 41);
    // The exact number of redraws is left open. What counts is that a source stuck on one value
    // cannot keep the loop running.
    EXPECT_LT(draws, 300);
}

TEST_F(RelicItemTest, DropZoneNeverLandsOnABossZone) {
    // (50, 120): c = 80, d = 24; a -> 99, c -> 101; 100 is redrawn.
    script({1, 0, /* item: */ 0, 0, 0});
    // Roll 1 points at zone 100 and is refused; roll 0 then gives 99. The item is rolled for that
    // zone right away, which uses up the other three values.
    handle->makeRelicItemZone(50, 120);
    EXPECT_EQ(handle->getDropLevel(), 99);
    EXPECT_TRUE(rolls.empty());
    auto drop = handle->getDropRelicItem();
    ASSERT_TRUE(drop);
    // Zone 99 alone would give level 0, but a dropped item has at least one level.
    EXPECT_EQ(drop->getLevel(), 1);
    EXPECT_EQ(handle->getEquipCount(), 0);
}

TEST_F(RelicItemTest, DropZoneRedrawIsBounded) {
    const struct {
        int current;
        int highest;
        std::uint32_t roll;
        int zone;
    } cases[] = {
        {105, 0, 0, 106},   // a = c = 105: span 1, always a boss zone
        {50, 120, 1, 101},  // the source keeps giving 100
        {1000, 2000, 0, 1001},
    };
    for (const auto& c : cases) {
        // The script is nothing but the repeating tail, so each redraw gives the same boss zone.
        // When the attempts run out, the zone one above it is taken: 100 becomes 101.
        script({}, c.roll);
        handle->makeRelicItemZone(c.current, c.highest);
        EXPECT_EQ(handle->getDropLevel(), c.zone) << c.current << ", " << c.highest;
        EXPECT_TRUE(handle->getDropRelicItem());
    }
}

TEST_F(RelicItemTest, DropZoneWaitsWhileTheDropIsShown) {
    handle->setDropLevel(77);
    // While the mark is set, the call must leave the zone and the pending item alone, since the
    // player is still looking at that drop.
    handle->setIsDrop(true);
    script({});
    handle->makeRelicItemZone(50, 500);
    EXPECT_EQ(handle->getDropLevel(), 77);
    EXPECT_FALSE(handle->getDropRelicItem());
    EXPECT_EQ(draws, 0);
}

TEST_F(RelicItemTest, PickUpEquipsWhileFewerThanFour) {
    EXPECT_EQ(handle->pickUpDropRelicItem(0), 0);  // nothing pending
    load("{\"relicitems\":[" + itemJson(0, 1, 1, true, {{1, 1}}) + "," + itemJson(0, 2, 1, true, {{1, 2}}) + "," +
         itemJson(0, 3, 1, true, {{1, 3}}) + "]}");
    // The three scripted rolls serve the first item; the second one is rolled entirely from the
    // repeating zeros.
    script({0, 0, 0}, 0u);
    handle->addRelicItem(0, 200, false, false);
    // The fourth place is free, so the item is equipped and the result is 1.
    EXPECT_EQ(handle->pickUpDropRelicItem(7), 1);
    EXPECT_FALSE(handle->getDropRelicItem());
    EXPECT_EQ(handle->getEquipCount(), 4);
    handle->addRelicItem(0, 200, false, false);
    // A result of 0 can mean two things: nothing was pending, or the item went to the bag because
    // four are equipped. In both cases no drop is pending afterwards.
    EXPECT_EQ(handle->pickUpDropRelicItem(0), 0);
    EXPECT_EQ(handle->getUnEquipCount(), 1);
    EXPECT_FALSE(handle->getDropRelicItem());
}

TEST_F(RelicItemTest, PropertyRateCountsOnlyTheFirstFourEquipped) {
    EXPECT_FLOAT_EQ(handle->getPropertyRate(1), 0.0f);
    std::string items;
    for (int i = 0; i < 4; ++i) items += itemJson(0, 1, 1, true, {{1, 1}, {3, 2}}) + ",";
    items += itemJson(0, 1, 1, false, {{1, 1}});
    load("{\"relicitems\":[" + items + "]}");
    // Each equipped item adds 10 for id 1, and the identical item in the bag adds nothing.
    EXPECT_FLOAT_EQ(handle->getPropertyRate(1), 40.0f);
    EXPECT_FLOAT_EQ(handle->getPropertyRate(3), 2.0f);  // 0.5 each
    EXPECT_FLOAT_EQ(handle->getPropertyRate(2), 0.0f);
    // An index of -1 for the equipped side means no partner, so the bag item simply moves over.
    // Swapping does not enforce the limit of four; the rate calculation has to ignore the fifth
    // item, or this would be 50.
    handle->swapRelicItem(-1, 0);  // a fifth equipped item
    EXPECT_EQ(handle->getEquipCount(), 5);
    EXPECT_FLOAT_EQ(handle->getPropertyRate(1), 40.0f);
}

class RelicSwapTest : public RelicItemTest {
protected:
    // Equipped levels 1, 2; bag levels 3, 4, 5.
    void SetUp() override {
        // The base set-up comes first because reading items needs the tables for names and rates.
        RelicItemTest::SetUp();
        fill();
    }

    // Can be called again within a test, since loading replaces the lists.
    void fill() {
        load("{\"relicitems\":[" + itemJson(0, 1, 1, true, {{1, 1}}) + "," + itemJson(0, 2, 1, true, {{1, 2}}) + "," +
             itemJson(0, 3, 1, false, {{1, 3}}) + "," + itemJson(0, 4, 1, false, {{1, 4}}) + "," +
             itemJson(0, 5, 1, false, {{1, 5}}) + "]}");
    }
};

TEST_F(RelicSwapTest, SwapCases) {
    const struct {
        // i is a place in the equipped list and j one in the bag, with -1 for no item on that
        // side. Two valid places exchange their items where they stand; one valid place moves its
        // item to the end of the other list. An invalid index on either side cancels the whole
        // call, even if the other is good.
        int i;
        int j;
        std::vector<int> equipped;
        std::vector<int> bag;
    } cases[] = {
        {-1, -1, {1, 2}, {3, 4, 5}}, {2, 0, {1, 2}, {3, 4, 5}},  {0, 3, {1, 2}, {3, 4, 5}},
        {-2, 0, {1, 2}, {3, 4, 5}},  {0, -7, {1, 2}, {3, 4, 5}}, {-1, 1, {1, 2, 4}, {3, 5}},
        {0, -1, {2}, {3, 4, 5, 1}},  {1, 2, {1, 5}, {3, 4, 2}},
    };
    for (const auto& c : cases) {
        // The cases share one handle, so the lists are restored for each of them.
        fill();
        handle->swapRelicItem(c.i, c.j);
        EXPECT_EQ(levels(handle->getEquipItems()), c.equipped) << c.i << ", " << c.j;
        EXPECT_EQ(levels(handle->getUnEquipItems()), c.bag) << c.i << ", " << c.j;
    }
}

TEST_F(RelicSwapTest, ChangeEquipMovesTheSelectionWithTheItem) {
    handle->ChangeEquipSelectRelicItem();  // no selection
    EXPECT_EQ(levels(handle->getEquipItems()), (std::vector<int>{1, 2}));

    handle->setSelection(1, false);  // level 4
    handle->ChangeEquipSelectRelicItem();
    EXPECT_EQ(levels(handle->getEquipItems()), (std::vector<int>{1, 2, 4}));
    // The selection is a place plus a side, and both change with the move. Left at bag index 1 it
    // would now mean the level 5 item.
    EXPECT_EQ(handle->getSelectRelicItem()->getLevel(), 4);
    EXPECT_TRUE(handle->getSelectIsEquip());

    handle->ChangeEquipSelectRelicItem();  // and back
    // The item comes back at the end of the bag, not at its old place between 3 and 5.
    EXPECT_EQ(levels(handle->getUnEquipItems()), (std::vector<int>{3, 5, 4}));
    EXPECT_EQ(handle->getSelectRelicItem()->getLevel(), 4);
    EXPECT_FALSE(handle->getSelectIsEquip());

    // The index can be set without a check, so every use has to cope with one that no longer
    // exists. Here nothing moves and no item is returned.
    handle->setSelection(9, true);  // stale index
    handle->ChangeEquipSelectRelicItem();
    EXPECT_EQ(levels(handle->getEquipItems()), (std::vector<int>{1, 2}));
    EXPECT_FALSE(handle->getSelectRelicItem());
}

TEST_F(RelicSwapTest, ItemLookupsAreBoundsChecked) {
    EXPECT_FALSE(handle->getRelicItem(-1, true));
    EXPECT_FALSE(handle->getRelicItem(2, true));
    EXPECT_FALSE(handle->getRelicItem(3, false));
    EXPECT_EQ(handle->getRelicItem(2, false)->getLevel(), 5);
    EXPECT_FALSE(handle->getSelectRelicItem());
    // The highest level is looked for in both lists; the 5 lies in the bag.
    EXPECT_EQ(handle->getHighestLevelItem(), 5);

    // A place without an item adds no points, and deleting without a selection removes nothing.
    handle->addSalvagePoints(7, false);
    handle->delSelectRelicItem();
    EXPECT_EQ(SpecialCalc::compareTwoNum(handle->getSalvagePoints(), 0.0), 0);
    EXPECT_EQ(handle->getEquipCount() + handle->getUnEquipCount(), 5);
}

TEST_F(RelicSwapTest, SalvagingAddsPointsAndRemovesItems) {
    handle->addSalvagePoints(0, true);  // 10, the item stays
    EXPECT_EQ(SpecialCalc::toInt(handle->getSalvagePoints()), 10);
    // The bag holds levels 3, 4 and 5 at 10 points a level: 30 + 40 + 50 = 120. Asking for the sum
    // does not salvage anything.
    EXPECT_EQ(SpecialCalc::toInt(handle->getAllUnEquipSalvagePoints()), 120);

    handle->setSelection(1, true);
    handle->delSelectRelicItem();  // +20
    EXPECT_EQ(levels(handle->getEquipItems()), (std::vector<int>{1}));
    EXPECT_FALSE(handle->getSelectRelicItem());
    // The selection is cleared with the item, since its index would otherwise point to whichever
    // item moved up.
    EXPECT_EQ(handle->getSelectIndex(), -1);

    handle->setSelection(0, false);
    handle->delAllUnEquipRelicItem();  // +120
    EXPECT_EQ(handle->getUnEquipCount(), 0);
    EXPECT_EQ(handle->getSelectIndex(), -1);
    // The three steps add up to 10 + 20 + 120.
    EXPECT_EQ(SpecialCalc::toInt(handle->getSalvagePoints()), 150);
    EXPECT_EQ(SpecialCalc::toInt(handle->getAllUnEquipSalvagePoints()), 0);

    handle->deductSalvagePoints(-100);
    // The cost is passed as a negative number, and 150 becomes 50.
    EXPECT_EQ(SpecialCalc::toInt(handle->getSalvagePoints()), 50);
    EXPECT_EQ(handle->getHighestLevelItem(), 1);
}

TEST_F(RelicItemTest, TablesGiveNeutralValuesForUnknownKeys) {
    // Despite its name this is looked up by rarity; the shape of an item, such as a shield, comes
    // from RelicItem::getTypeName().
    EXPECT_EQ(handle->getRelicItemTypeName(8), "Divine");
    EXPECT_EQ(handle->getRelicItemTypeColor(3), "80,140,255");
    EXPECT_EQ(handle->getRelicItemTypeName(9), "");
    EXPECT_EQ(handle->getRelicItemTypeColor(0), "");
    ASSERT_NE(handle->getPropertyDic(25), nullptr);
    EXPECT_EQ(handle->getPropertyDic(26), nullptr);
    EXPECT_EQ(handle->getPropertyMaxLevel(17), 5);
    // A maximum of 0 means no limit, and unknown ids give the same answer.
    EXPECT_EQ(handle->getPropertyMaxLevel(1), 0);
    EXPECT_EQ(handle->getPropertyMaxLevel(-3), 0);
    EXPECT_EQ(handle->makeItemName(2, 5, 0), "Uncommon shield of Luck");
    // An unknown rarity or property leaves its part of the name blank, while an item type without
    // a text empties the whole name.
    EXPECT_EQ(handle->makeItemName(0, 99, 4), " helmet of ");
    EXPECT_EQ(handle->makeItemName(1, 1, 5), "");  // no sixth slot text
    // The text key uses the type plus one, which must not overflow for the largest int.
    EXPECT_EQ(handle->makeItemName(1, 1, INT_MAX), "");
}

TEST_F(RelicItemTest, WeightMapsFromTheData) {
    const auto& drop = handle->getDropRarityWeights();
    ASSERT_EQ(drop.size(), 8u);
    EXPECT_FLOAT_EQ(drop.at(1), 40.0f);
    EXPECT_FLOAT_EQ(drop.at(8), 0.5f);
    const auto& bought = handle->getBoughtRarityWeights();
    // Rarities 1 and 2 weigh nothing when bought, so a purchase starts at rarity 3. The other
    // weights add up to 100.
    const float expected[] = {0, 0, 18, 18, 36, 18, 7, 3};
    for (int rarity = 1; rarity <= 8; ++rarity) EXPECT_FLOAT_EQ(bought.at(rarity), expected[rarity - 1]);
    EXPECT_EQ(handle->getPropertyWeights().size(), 25u);

    handle->populateData(nullptr);  // no section: no drop rarity rolls, nothing known
    EXPECT_TRUE(handle->getDropRarityWeights().empty());
    EXPECT_EQ(handle->getPropertyDic(1), nullptr);
    // With no drop weights the rarity falls back to 0 without a roll. The three values are for the
    // property count, the property and the type.
    script({0, 0, 0});
    handle->addRelicItem(0, 500, false, true);  // rarity 0, one unrated property
    EXPECT_EQ(handle->getRelicItem(0, true)->getRarity(), 0);
    EXPECT_FLOAT_EQ(handle->getRelicItem(0, true)->getMultiplier(), 1.0f);
}

// Names, rates and multipliers are not saved, because they are recomputed from the tables on
// loading. Equipped items come before the bag, and the pending drop has no isequip key. Each
// item's level equals the sum of its property levels, such as 2 + 1 = 3.
const std::string kSaveText =
    "{\"droplevel\":123,\"isdrop\":true,\"salvagePoints\":\"2500\",\"relicitems\":["
    "{\"itemtype\":2,\"level\":3,\"rarities\":2,\"isequip\":true,\"property\":[{\"propertyid\":1,\"level\":2},"
    "{\"propertyid\":3,\"level\":1}]},"
    "{\"itemtype\":0,\"level\":1,\"rarities\":1,\"isequip\":false,\"property\":[{\"propertyid\":5,\"level\":1}]}],"
    "\"dropRelicitem\":{\"itemtype\":4,\"level\":2,\"rarities\":3,\"property\":[{\"propertyid\":2,\"level\":2}]}}";

TEST_F(RelicItemTest, SaveTextIsCompactJsonAndRoundTrips) {
    // Without a pending drop its key is missing altogether, not written as null.
    EXPECT_EQ(handle->getRelicJsonString(), "{\"droplevel\":0,\"isdrop\":false,\"salvagePoints\":\"0\",\"relicitems\":[]}");

    load(kSaveText);
    EXPECT_EQ(handle->getDropLevel(), 123);
    EXPECT_TRUE(handle->getIsDrop());
    EXPECT_EQ(SpecialCalc::toInt(handle->getSalvagePoints()), 2500);
    auto equipped = handle->getRelicItem(0, true);
    ASSERT_TRUE(equipped);
    EXPECT_EQ(equipped->getName(), "Uncommon weapon of Vigor");
    EXPECT_EQ(equipped->getTypeName(), "weapon");
    EXPECT_FLOAT_EQ(equipped->getMultiplier(), 1.2f);
    // Recomputed from the tables: 2 levels x 10 x 1.2 = 24, and for id 3 below 0.25 x 1.2 = 0.3.
    EXPECT_FLOAT_EQ(equipped->getPropertyRate(1), 24.0f);
    EXPECT_FLOAT_EQ(equipped->getPropertyRate(3), 0.3f);
    ASSERT_TRUE(handle->getDropRelicItem());
    EXPECT_EQ(handle->getDropRelicItem()->getName(), "Rare helmet of Focus");
    // The comparison is exact to the character, so the key order and the salvage points written as
    // text are part of the format.
    EXPECT_EQ(handle->getRelicJsonString(), kSaveText);

    // Reading again replaces the state instead of adding to it.
    load(handle->getRelicJsonString());
    EXPECT_EQ(handle->getEquipCount(), 1);
    EXPECT_EQ(handle->getUnEquipCount(), 1);
    EXPECT_EQ(handle->getRelicJsonString(), kSaveText);

    // Null differs from an empty dictionary, which clears the items.
    handle->setRelicItemByJsonString(nullptr);  // absent: nothing changes
    EXPECT_EQ(handle->getRelicJsonString(), kSaveText);
}

TEST_F(RelicItemTest, NamingPropertyIsTheFirstWithTheHighestLevel) {
    load("{\"relicitems\":[" + itemJson(1, 6, 1, true, {{2, 1}, {5, 3}, {1, 3}}) + "]}");
    // Ids 5 and 1 both have 3 levels; 5 comes first in the list and gives the name, although 1 is
    // the lower id.
    EXPECT_EQ(handle->getRelicItem(0, true)->getName(), "Common treasure of Luck");
}

TEST_F(RelicItemTest, EquippedItemsPastFourAreKeptInTheBag) {
    std::string items;
    for (int level = 1; level <= 5; ++level) items += (level > 1 ? "," : "") + itemJson(0, level, 1, true, {{1, level}});
    load("{\"relicitems\":[" + items + "]}");
    EXPECT_EQ(levels(handle->getEquipItems()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(levels(handle->getUnEquipItems()), (std::vector<int>{5}));

    // Saving writes all five as equipped. The limit is applied on reading, where the fifth goes to
    // the bag, so one save and load brings the lists back in order.
    handle->swapRelicItem(-1, 0);  // five equipped in memory
    const std::string saved = handle->getRelicJsonString();
    load(saved);
    EXPECT_EQ(levels(handle->getEquipItems()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(levels(handle->getUnEquipItems()), (std::vector<int>{5}));
}

TEST_F(RelicItemTest, SaveTextWithWrongKindsReadsDefaults) {
    std::vector<std::string> logged;
    // The sink writes into a local list, and TearDown removes it again.
    vg::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    load(R"({"droplevel":"77","isdrop":"1","salvagePoints":12345,"relicitems":[5,"x",
        {"itemtype":"2","level":"4","rarities":"2","isequip":1,"property":"nope"},
        {"property":[7,{"propertyid":"3","level":"2"}]},
        {"itemtype":9,"level":-3,"rarities":42,"isequip":true,"property":[{"propertyid":14,"level":-4}]}],
        "dropRelicitem":[]})");
    EXPECT_EQ(handle->getDropLevel(), 77);
    EXPECT_TRUE(handle->getIsDrop());
    EXPECT_EQ(SpecialCalc::toInt(handle->getSalvagePoints()), 12345);
    // Of the five entries the 5 and the "x" are no objects and are skipped. An isequip of 1 counts
    // as true, and the item without that key goes to the bag.
    ASSERT_EQ(handle->getEquipCount(), 2);
    ASSERT_EQ(handle->getUnEquipCount(), 1);
    EXPECT_FALSE(handle->getDropRelicItem());

    auto bare = handle->getRelicItem(0, true);
    EXPECT_EQ(bare->getItemType(), 2);
    EXPECT_EQ(bare->getLevel(), 4);
    EXPECT_EQ(bare->getPropertyCount(), 0);
    // The item type 9 has no name text; that note is the text table's, not the relics'.
    std::vector<std::string> relicNotes;
    for (const std::string& line : logged)
        if (line.rfind("texts:", 0) != 0) relicNotes.push_back(line);
    // Only the item whose property list is a text leaves a note. It is still kept, with no
    // properties.
    EXPECT_EQ(relicNotes, (std::vector<std::string>{"propertys of relicItem is null"}));

    auto defaults = handle->getRelicItem(0, false);
    EXPECT_EQ(defaults->getRarity(), 0);
    // The 7 in the list is skipped, so id 3 has index 0. Rarity 0 is not in the table, so the rate
    // is the plain 2 x 0.25 = 0.5.
    EXPECT_EQ(defaults->getPropertyByIndex(0), RelicProperty(3, 2, 0.5f));

    auto odd = handle->getRelicItem(1, true);
    EXPECT_EQ(odd->getTypeName(), "");
    EXPECT_EQ(odd->getName(), "");
    // A negative level would need the square root of -40, so the rate is 0 and not a NaN that
    // would spoil every sum it enters.
    EXPECT_FLOAT_EQ(odd->getPropertyRate(14), 0.0f);
    EXPECT_EQ(handle->getHighestLevelItem(), 4);

    // Values of the wrong kind count as absent, but the call still replaces the state: the items
    // are gone, and the drop level that is not mentioned falls from 77 to 0.
    load(R"({"relicitems":{"not":"a list"},"salvagePoints":[1]})");
    EXPECT_EQ(handle->getEquipCount() + handle->getUnEquipCount(), 0);
    EXPECT_EQ(SpecialCalc::compareTwoNum(handle->getSalvagePoints(), 0.0), 0);
    EXPECT_EQ(handle->getDropLevel(), 0);
}

}  // namespace
