/*
 * Checks the engine's rules for zones: monster life and gold, which boss or monster appears, when
 * treasure chests and ten-times monsters fall due, and what happens when a zone is left or
 * changed. A typical case starts a game through the fixture, writes engine and scene state
 * directly, queues numbers in randoms, then calls one engine method and compares results. Queue
 * order matters, because each queued number stands for one draw. Chests and ten-times monsters
 * share one scheme: a counter runs through a whole period, while a drawn target marks the kill
 * inside it that counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"

using namespace enginetest;

namespace {

// Adds zone helpers to the fixture; the expected life is computed here independently of the
// engine, so a change to the engine's formula shows up as a failed ratio.
class ZoneTest : public EngineTest {
protected:
    static void zonesUpTo(Engine& engine, int last) {
        // Continues from the current count, so repeated calls add nothing twice. This relies on
        // the list holding one record per zone from zone 1 without gaps.
        for (int zone = static_cast<int>(engine.getZoneList()->count()) + 1; zone <= last; ++zone) engine.makeZoneList(zone);
    }
    // Life without the boss factor, so callers multiply by ten for zones divisible by five. Level
    // 5 gives 10 x (1.6^4 + 4) = 105.536. The first part stops growing at 140, and each later
    // level multiplies by 1.15.
    static double normalLife(int level) {
        const int m = std::min(level, 140);
        return 10.0 * (std::pow(1.6, m - 1) + m - 1) * std::pow(1.15, std::max(level, 140) - 140);
    }
    static void expectRatio(clickerNum actual, double expected, double tolerance = 1e-12) {
        // Compares the quotient with 1, so the tolerance is relative and suits both small and huge
        // values. The expected value must not be zero.
        EXPECT_NEAR(toDouble(actual) / expected, 1.0, tolerance) << digits(actual) << " vs " << expected;
    }
};

}  // namespace

TEST_F(ZoneTest, MonsterLifeGrowsWithTheZone) {
    Engine& engine = startGame();
    EXPECT_EQ(digits(engine.calculateMonsterLife(1)), "10");
    EXPECT_EQ(digits(engine.calculateMonsterLife(2)), "26");
    expectRatio(engine.calculateMonsterLife(5), 1055.36);  // boss: ten times 105.536
    expectRatio(engine.calculateMonsterLife(141), normalLife(140) * 1.15);
    expectRatio(engine.calculateMonsterLife(1001), normalLife(1001));  // past the double range of 1.6^L

    // The boss factor is single precision.
    setAncient(engine, 15, 50);  // factor 0, replaced by 0.1
    // A tenth of the tenfold boss factor leaves plain life. The looser tolerance allows for the
    // rounding of a float.
    expectRatio(engine.calculateMonsterLife(5), 105.536, 1e-7);
    setAncient(engine, 15, 10);
    equipRelic({{13, 20}});  // 10 x (1 - 0.2 - 0.2)
    expectRatio(engine.calculateMonsterLife(5), 105.536 * 6.0, 1e-7);
}

TEST_F(ZoneTest, MonsterGoldGrowsUpToThreeTimes) {
    Engine& engine = startGame();
    engine.treasureChestTarget = 50;  // no chest due
    EXPECT_EQ(digits(engine.calculateMonsterGold(1, false)), "1");  // ceil(10 / 15)
    const double lifeAt100 = normalLife(100) * 10.0;  // boss zone
    // Growth at zone 100 is 1.025^25, one step per zone past 75. At zone 120 that would be
    // 1.025^45, about 3.04, which is why the cap of 3 applies from there.
    expectRatio(engine.calculateMonsterGold(100, true), std::ceil(lifeAt100 / 15 * std::pow(1.025, 25)));
    // From zone 120 on the growth stays at 3.
    expectRatio(engine.calculateMonsterGold(121, true), std::ceil(normalLife(121) / 15 * 3));
    expectRatio(engine.calculateMonsterGold(301, true), std::ceil(normalLife(301) / 15 * 3));
}

TEST_F(ZoneTest, GoldFactorsOfChestsTenTimesMonstersAndBosses) {
    Engine& engine = startGame();
    setAncient(engine, 5, 2);  // x 1.1
    setAncient(engine, 6, 2);  // chest x (1 + 1) x 10
    setAncient(engine, 9, 4);  // boss x 1.01
    // 26 / 15 x 1.1 is about 1.91, so the base is 2.
    const double base = std::ceil(26.0 / 15 * 1.1);
    engine.treasureChestTarget = 5;
    engine.treasureChestCounter = 0;
    engine.tenXMonsterTarget = 0;
    expectRatio(engine.calculateMonsterGold(2, false), base);
    engine.treasureChestCounter = 4;  // a chest is due
    // Rounding up comes before the chest factor: 2 x 20 = 40, whereas rounding last would give 39.
    // A chest is due when the counter is one below the target, here 4 of 5.
    expectRatio(engine.calculateMonsterGold(2, false), base * 20);
    engine.tenXMonsterTarget = 3;
    engine.tenXMonsterCounter = 2;  // and a ten-times monster
    expectRatio(engine.calculateMonsterGold(2, false), base * 200);
    expectRatio(engine.calculateMonsterGold(2, true), base);  // the estimates leave both out
    // Bosses: ancient 9, unless plain; never the chest or ten-times factor.
    expectRatio(engine.calculateMonsterGold(5, false), std::ceil(1055.36 / 15 * 1.1 * 1.01));
    expectRatio(engine.calculateMonsterGold(5, true), std::ceil(1055.36 / 15 * 1.1));
}

TEST_F(ZoneTest, BossOfEachBossZone) {
    Engine& engine = startGame();
    zonesUpTo(engine, 150);
    const struct {
        int zone;
        int monster;
    } cases[] = {{5, 11}, {7, 0}, {10, 10}, {15, 11}, {20, 10}, {140, 69}, {145, 11}, {150, 10}, {500, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        EXPECT_EQ(engine.getMonsterId(c.zone), c.monster);
    }
}

TEST_F(ZoneTest, ZoneRecordsComeFromTheirTemplates) {
    const struct {
        int zone;
        std::string fileName;
    } cases[] = {{1, "zone0_1"},  {5, "zone0_5"},  {6, "zone1_1"},   {10, "zone1_5"}, {11, "zone2_1"},
                 {90, "zone9_5"}, {91, "zone10_1"}, {100, "zone10_5"}, {137, "zone4_2"}, {200, "zone10_5"}};
    Engine& engine = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        engine.makeZoneList(c.zone);
        vg::Dictionary* zone = row(engine.getZoneList(), engine.getZoneList()->count() - 1);
        EXPECT_EQ(text(zone, "fileName"), c.fileName);
        EXPECT_EQ(text(zone, "monsterIds"), "2, 3");
        EXPECT_EQ(zone->allKeys().size(), 10u);
    }
    // A shorter template table serves its last template.
    DataSet data = DataSet::standard();
    data.zones.resize(3);
    Engine& shortTable = startGame(data);
    shortTable.makeZoneList(137);
    // Row 1 is the record just made, since a new game already holds one zone.
    EXPECT_EQ(text(row(shortTable.getZoneList(), 1), "fileName"), "zone2_2");
}

TEST_F(ZoneTest, NextMonsterFollowsTheFirstRuleThatApplies) {
    const struct {
        const char* what;
        int level;
        bool intro;
        bool chestDue;
        bool redBag;
        std::uint32_t roll;
        int monster;
    } cases[] = {
        {"boss zone", 10, false, false, false, 0, 10},
        {"sub-boss zone", 5, true, true, true, 0, 11},
        {"intro", 1, true, true, true, 0, 1},
        {"chest", 2, false, true, true, 0, 30},
        {"red bag", 2, false, false, true, 0, 73},
        {"random, first", 2, false, false, false, 0, 2},
        {"random, second", 2, false, false, false, 1, 3},
        {"random wraps", 3, false, false, false, 7, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine& engine = startGame();
        zonesUpTo(engine, 10);
        engine.currentLevel = c.level;
        scene.currentZone = c.level;
        scene.introMonsterPending = c.intro;
        scene.redBagDue = c.redBag;
        scene.redBagReady = true;
        // With the counter at 0, a target of 1 makes the very next kill the chest, while 50 keeps
        // it away.
        engine.treasureChestTarget = c.chestDue ? 1 : 50;
        engine.treasureChestCounter = 0;
        randoms = {c.roll};
        vg::Dictionary* monster = engine.getCurrentMonster();
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(number(monster, "id"), c.monster);
        EXPECT_EQ(big(text(monster, "life")).exponent, engine.calculateMonsterLife(c.level).exponent);
        EXPECT_EQ(text(monster, "life"), digits(engine.calculateMonsterLife(c.level)));
        EXPECT_EQ(text(monster, "gold"), digits(engine.calculateMonsterGold(c.level, false)));
        EXPECT_FALSE(flag(monster, "10xmonsterGold"));
        // Showing the red bag monster uses up both flags, so it does not come again for the next
        // monster.
        if (c.monster == 73) {
            EXPECT_FALSE(scene.redBagDue);
            EXPECT_FALSE(scene.redBagReady);
        }
        // The intro row passes here too: its monster is 1, yet it carries the chest mark because a
        // chest is due. Boss zones are left out.
        if (c.chestDue && c.level % 5 != 0) {
            EXPECT_TRUE(flag(monster, "treasureChest"));
        }
    }
}

TEST_F(ZoneTest, TenTimesMonsterIsMarkedOnNormalZonesOnly) {
    Engine& engine = startGame();
    zonesUpTo(engine, 10);
    engine.tenXMonsterTarget = 1;
    // Target 1 with counter 0 makes the coming monster the ten-times one; the boss zone below must
    // ignore it with the same state.
    engine.tenXMonsterCounter = 0;
    engine.currentLevel = 2;
    EXPECT_TRUE(flag(engine.getCurrentMonster(), "10xmonsterGold"));
    engine.currentLevel = 10;
    EXPECT_FALSE(flag(engine.getCurrentMonster(), "10xmonsterGold"));
}

// A zone or monster the tables do not hold falls back instead of reading
// out of range.
TEST_F(ZoneTest, MissingZoneOrMonsterFallsBack) {
    DataSet data = DataSet::standard();
    data.zones[0] = R"({"id":"1","name":"Z","fileName":"zone0","bossId":404,"subBossId":405,"monsterIds":"99"})";
    Engine& engine = startGame(data);
    engine.treasureChestTarget = 50;
    engine.currentLevel = 2;  // monster 99 does not exist
    EXPECT_EQ(number(engine.getCurrentMonster(), "id"), 1);
    engine.currentLevel = 5;  // nor does sub-boss 405
    EXPECT_EQ(number(engine.getCurrentMonster(), "id"), 1);
    engine.currentLevel = 600;  // far past the zone list
    vg::Dictionary* monster = engine.getCurrentMonster();
    ASSERT_NE(monster, nullptr);
    // Life follows the requested level even though no record exists for it.
    EXPECT_EQ(text(monster, "life"), digits(engine.calculateMonsterLife(600)));

    DataSet empty = DataSet::standard();
    empty.monsters.clear();
    empty.zones.clear();
    Engine& bare = startGame(empty);
    // Even without templates a new game has one zone record, so the list is not empty; a missing
    // monster shows up as null and a missing id as 0.
    EXPECT_EQ(bare.getZoneList()->count(), 1u);
    EXPECT_EQ(bare.getCurrentMonster(), nullptr);
    EXPECT_EQ(bare.getMonsterId(10), 0);
}

TEST_F(ZoneTest, ChestComesWithinAHundredKills) {
    Engine& engine = startGame();
    const struct {
        std::uint32_t roll;
        int target;
    } draws[] = {{0, 1}, {99, 100}, {100, 1}, {250, 51}};
    for (const auto& draw : draws) {
        randoms = {draw.roll};
        engine.makeTreasureChest();
        EXPECT_EQ(engine.treasureChestTarget, draw.target);
    }
    engine.treasureChestCounter = 0;
    engine.treasureChests = 0;
    randoms = {41};
    // The target is still 51 from the last draw, but passing it does not restart the count; that
    // happens at the end of the period.
    for (int kill = 1; kill <= 99; ++kill) engine.setMonsterKillState(2);
    EXPECT_EQ(engine.treasureChestCounter, 99);
    EXPECT_EQ(engine.getTotalMonsterKillCount(), 99);
    engine.setMonsterKillState(2);  // the hundredth resets the count
    EXPECT_EQ(engine.treasureChestCounter, 0);
    EXPECT_EQ(engine.treasureChests, 1);
    EXPECT_EQ(engine.treasureChestTarget, 42);

    // A boss kill goes to its own total and leaves the monster total at 100.
    engine.setMonsterKillState(10);
    EXPECT_EQ(engine.getTotalBossKillCount(), 1);
    EXPECT_EQ(engine.getTotalMonsterKillCount(), 100);
}

// Chances above 100 % per kill make one kill the period, never a modulo by 0.
TEST_F(ZoneTest, ChanceAboveOneHundredPercentStillDraws) {
    Engine& engine = startGame();
    setAncient(engine, 11, 600);  // chest chance 121 %
    setAncient(engine, 9, 500);   // ten-times chance 125 %
    randoms = {12345, 777};
    engine.makeTreasureChest();
    engine.make10xMonster();
    // 100 / 121 and 100 / 125 truncate to 0, so the period is raised to 1. Any roll modulo 1 is 0,
    // which makes the target 1.
    EXPECT_EQ(engine.treasureChestTarget, 1);
    EXPECT_EQ(engine.tenXMonsterTarget, 1);
    engine.treasureChestCounter = 0;
    engine.setMonsterKillState(2);
    EXPECT_EQ(engine.treasureChests, 1);  // reset after every kill
    EXPECT_EQ(engine.tenXMonsterCounter, 0);
}

TEST_F(ZoneTest, TenTimesMonstersNeedAncientNineOrARelic) {
    Engine& engine = startGame();
    // Zeroed after the game has started, so that just the draws made below count.
    dryDraws = 0;
    engine.make10xMonster();
    for (int kill = 0; kill < 500; ++kill) engine.checkNext10xMonster();
    EXPECT_EQ(engine.tenXMonsterTarget, 0);
    EXPECT_EQ(engine.tenXMonsterCounter, 0);
    EXPECT_EQ(dryDraws, 0);  // nothing drawn

    setAncient(engine, 9, 4);  // 1 %: every 100 kills
    randoms = {250, 7};
    engine.make10xMonster();
    EXPECT_EQ(engine.tenXMonsterTarget, 51);
    for (int kill = 0; kill < 99; ++kill) engine.checkNext10xMonster();
    EXPECT_EQ(engine.tenXMonsterCounter, 99);
    engine.checkNext10xMonster();
    EXPECT_EQ(engine.tenXMonsterCounter, 0);
    // The hundredth kill ends the period and takes the second queued number: 7 % 100 + 1 = 8.
    EXPECT_EQ(engine.tenXMonsterTarget, 8);

    setAncient(engine, 9, 0);
    equipRelic({{18, 2}});  // a relic alone: 2 %
    randoms = {10};
    engine.make10xMonster();
    // A chance of 2 % means a period of 50, and 10 % 50 + 1 = 11.
    EXPECT_EQ(engine.tenXMonsterTarget, 11);
}

TEST_F(ZoneTest, LeavingTheNewestZoneMakesTheNextOne) {
    Engine& engine = startGame();
    zonesUpTo(engine, 7);
    engine.highestZone = 7;
    engine.addZoneList(4);  // not the newest: nothing
    EXPECT_EQ(engine.getZoneList()->count(), 7u);
    EXPECT_EQ(engine.getHistoryHighestZone(), 7);

    engine.currentLevel = 7;
    engine.addZoneList(7);
    EXPECT_EQ(engine.getZoneList()->count(), 8u);
    EXPECT_EQ(engine.getHistoryHighestZone(), 8);
    EXPECT_EQ(scene.count("checkDiamondReminderLayer:8:8"), 1);

    // The list still grows by one, but the record stays at 20 and no further reminder is raised,
    // as the total count of 1 shows.
    engine.highestZone = 20;  // a later run below the record
    engine.addZoneList(8);
    EXPECT_EQ(engine.getZoneList()->count(), 9u);
    EXPECT_EQ(engine.getHistoryHighestZone(), 20);
    EXPECT_EQ(scene.count("checkDiamondReminderLayer"), 1);
}

TEST_F(ZoneTest, RelicDropShowsAtItsZone) {
    Engine& engine = startGame();
    zonesUpTo(engine, 3);
    RelicItemHandle::getInstance()->setRelicItemByJsonString(vg::JsonConverter::dictionaryFrom(
        R"({"droplevel":3,"isdrop":false,"dropRelicitem":{"itemtype":1,"level":2,"rarities":0,"property":[{"propertyid":4,"level":2}]}})"));
    // A record above zone 3 shows that the drop depends on the zone being left, not on reaching a
    // new highest zone.
    engine.highestZone = 10;
    engine.addZoneList(3);
    EXPECT_TRUE(RelicItemHandle::getInstance()->getIsDrop());
    EXPECT_EQ(scene.count("ShowDropRelicItem:true:true"), 1);
    // Once marked as dropped, the relic is not shown again when the next zone is left.
    engine.addZoneList(4);
    EXPECT_EQ(scene.count("ShowDropRelicItem"), 1);
}

TEST_F(ZoneTest, PrimalBossesFromZoneHundred) {
    const struct {
        int zone;
        int ancient10;
        std::uint32_t roll;
        std::vector<int> entries;
    } cases[] = {
        {99, 0, 0, {}},          {100, 0, 2500, {100, 105}}, {100, 0, 2501, {100}}, {101, 0, 0, {}},
        {105, 0, 0, {110}},      {105, 75, 9999, {110}},     {105, 74, 9999, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        Engine& engine = startGame();
        setAncient(engine, 10, c.ancient10);
        randoms = {c.roll};
        engine.makePrimalBossLevel(c.zone);
        std::vector<int> entries;
        for (std::size_t i = 0; i < engine.primalBossList->count(); ++i) {
            vg::Dictionary* entry = row(engine.primalBossList.get(), i);
            entries.push_back(static_cast<int>(number(entry, "zoneLevelHeroSoul")));
            EXPECT_FALSE(flag(entry, "zoneLevelHeroSoulState"));
        }
        EXPECT_EQ(entries, c.entries);
    }
}

TEST_F(ZoneTest, ChangingZoneDropsAChestThatWasDue) {
    Engine& engine = startGame();
    engine.treasureChestTarget = 3;
    engine.treasureChestCounter = 2;
    randoms = {9};
    engine.setCurrentLevel(4);
    EXPECT_EQ(engine.getCurrentLevel(), 4);
    // Counter 2 of target 3 meant the chest was next, so the change of zone starts a new period
    // and draws 9 % 100 + 1 = 10.
    EXPECT_EQ(engine.treasureChestCounter, 0);
    EXPECT_EQ(engine.treasureChests, 1);
    EXPECT_EQ(engine.treasureChestTarget, 10);
    engine.setCurrentLevel(5);
    // The counter is now 0 of 10, so no chest is due and this change draws nothing new.
    EXPECT_EQ(engine.treasureChests, 1);

    engine.addHightestZone(3);
    engine.addTreasureChests(2);
    // The argument is a step relative to the current level, taking 5 to 4.
    engine.checkCurrentLevel(-1);
    EXPECT_EQ(engine.getHistoryHighestZone(), 3);
    EXPECT_EQ(engine.treasureChests, 3);
    EXPECT_EQ(engine.getCurrentLevel(), 4);
}
