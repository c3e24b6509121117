/*
 * Drives the engine through earning souls, banking them and starting a new run, and compares the
 * resulting fields with worked values. Souls first become pending, through hero levels, primal
 * bosses or a direct add, and a reset then moves the pending amount into the held balance. Tests
 * write table rows and engine fields directly to set up a state, call one engine step, and read
 * the state back. The relic handler is a singleton outside the engine, so its contents have to be
 * managed apart from the engine's. The last test repeats the path on the shipped data files,
 * without hand-made boss entries.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"
#include "model/taskLogic.h"
#include "platform/base/TextFormat.h"

using namespace enginetest;

namespace {

class AscensionTest : public EngineTest {
protected:
    // Appends an entry in the shape the engine looks up by zone. With `claimed` set, the entry
    // still exists but is worth 0 souls, which differs from having no entry only in the list
    // count.
    static void addPrimalBoss(Engine& engine, int zone, bool claimed = false) {
        auto entry = vg::makeRef<vg::Dictionary>();
        setNumber(entry.get(), "zoneLevelHeroSoul", zone);
        setFlag(entry.get(), "zoneLevelHeroSoulState", claimed);
        engine.primalBossList->addObject(entry.get());
    }
    // One equipped relic item and one in the bag.
    static void equipAndBag(double rate25) {
        // The template has two slots, the equip flag as a bare JSON word and the property level as
        // an integer, so both items differ only in those.
        const std::string item = R"({"itemtype":0,"level":1,"rarities":0,"isequip":%s,"property":[)"
                                 R"({"propertyid":25,"level":%d}]})";
        // The level is stored in tenths of the rate, and adding 0.5 before the cast rounds to the
        // nearest integer: a rate of 10 gives 100.5, which becomes 100.
        const std::string equipped = vg::formatText(item, "true", static_cast<int>(rate25 * 10 + 0.5));
        const std::string bagged = vg::formatText(item, "false", 1);
        RelicItemHandle::getInstance()->setRelicItemByJsonString(
            vg::JsonConverter::dictionaryFrom("{\"relicitems\":[" + equipped + "," + bagged + "]}"));
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Pending souls

TEST_F(AscensionTest, EveryTwoThousandHeroLevelsGrantAPendingSoul) {
    Engine& engine = startGame();
    // The steps run in order on one engine, so the expected numbers are running totals. 3999 /
    // 2000 gives 1 and 4000 / 2000 gives 2, while 4001 adds nothing and therefore plays no effect.
    // The total stops at 5000, so doubling the levels from 10000000 to 20000000 grants no more.
    // The number in the effect is the granted total times 2000, not the hero levels: 3999 levels
    // report 2000.
    const struct {
        int heroLevels, granted, pending;
        const char* effect;  // the scene's soul flight, if any
    } steps[] = {
        {1999, 0, 0, nullptr},
        {3999, 1, 1, "playHeroLevelHeroSouls:2000"},
        {4000, 2, 2, "playHeroLevelHeroSouls:4000"},
        {4001, 2, 2, nullptr},
        {10000000, 5000, 5000, "playHeroLevelHeroSouls:10000000"},
        {20000000, 5000, 5000, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.heroLevels);
        // The scene records calls cumulatively; without clearing, a step that expects no effect
        // would still see the one before it.
        scene.calls.clear();
        engine.totalHeroLevels = step.heroLevels;
        EXPECT_EQ(engine.checkHeroLevelHeroSouls(), step.granted);
        EXPECT_EQ(engine.getAscends(), step.pending);
        EXPECT_EQ(scene.calls, step.effect ? std::vector<std::string>{step.effect} : std::vector<std::string>{});
    }
    // From the ancients tab, raised by 5 % of the visible height.
    ASSERT_FALSE(scene.heroLevelSoulsAt.empty());
    // The first recorded flight belongs to the 3999 step. The check for an empty list has to come
    // first, because front() on an empty vector is undefined.
    EXPECT_FLOAT_EQ(scene.heroLevelSoulsAt.front().x, 40.0f);
    EXPECT_FLOAT_EQ(scene.heroLevelSoulsAt.front().y, 350.0f);
}

TEST_F(AscensionTest, PrimalBossWorthFollowsZoneAncientAndRelic) {
    // The relic rate acts as a percentage and the fraction is dropped: at zone 100 a rate of 150
    // gives 1 x 2.5 = 2.5, so 2, and at zone 180 a rate of 60 turns 6 into 9. Ancient 0 raises
    // zone 180 from 6 to 9 at level 10, but at level 50 it leaves zone 100 at 1.
    const struct {
        int zone, ancientZero;
        double relic25;
        int souls;
    } cases[] = {
        {100, 0, 0, 1},   {100, 50, 50, 1}, {100, 0, 150, 2}, {105, 0, 0, 1},   {180, 0, 0, 6},
        {180, 10, 0, 9},  {180, 30, 0, 14}, {180, 0, 60, 9},  {205, 0, 0, 8},   {280, 100, 0, 59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.zone) + " A0 " + std::to_string(c.ancientZero) + " R25 " +
                     std::to_string(c.relic25));
        // Each case needs a fresh game, since pending souls and ancient levels would otherwise
        // carry over into the next row.
        Engine& engine = startGame();
        setAncient(engine, 0, c.ancientZero);
        if (c.relic25 > 0) equipRelic({{25, c.relic25}});
        addPrimalBoss(engine, c.zone);
        EXPECT_EQ(engine.getHeroSoulsFromPrimalBoss(c.zone), c.souls);
        engine.currentLevel = c.zone;
        // The two calculations are compared above zone 100 only. At zone 100 they can differ, as
        // with relic rate 150, where the boss lookup says 2.
        if (c.zone > 100) {
            EXPECT_EQ(engine.calculateZoneLevelAscend(), c.souls);
        }
        engine.checkZoneLevelHeroSouls();
        // Zone 100 pays a single soul even in the row whose lookup value is 2; later zones pay the
        // full worth. Paying also removes the entry from the list.
        EXPECT_EQ(engine.getAscends(), c.zone == 100 ? 1 : c.souls);
        EXPECT_EQ(engine.primalBossList->count(), 0u);
        // The relic handler outlives the engine, so a relic equipped in one case would raise the
        // souls of the next.
        RelicItemHandle::destoryInstance();
    }
}

// Separates the two ways a boss can be spent: an entry flagged as claimed stays in the list and is
// worth 0, while an entry paid out now is removed.
TEST_F(AscensionTest, PrimalBossIsClaimedOnce) {
    Engine& engine = startGame();
    addPrimalBoss(engine, 180, true);  // claimed in an older save
    addPrimalBoss(engine, 185);
    EXPECT_EQ(engine.getHeroSoulsFromPrimalBoss(180), 0);
    EXPECT_EQ(engine.getHeroSoulsFromPrimalBoss(190), 0);  // no entry
    // Standing in the zone of a claimed boss neither pays nor removes anything, so both entries
    // remain.
    engine.currentLevel = 180;
    engine.checkZoneLevelHeroSouls();
    EXPECT_EQ(engine.getAscends(), 0);
    EXPECT_EQ(engine.primalBossList->count(), 2u);

    // The boss kill of its zone claims it; a second kill gets nothing.
    engine.currentLevel = 185;
    // The kill pays the souls and drops the entry for 185. The second kill finds no entry, which
    // keeps the pending total at `once`, and the one entry left is the claimed 180.
    engine.setMonsterKillState(185);
    const int once = engine.getAscends();
    EXPECT_GT(once, 0);
    EXPECT_EQ(engine.getHeroSoulsFromPrimalBoss(185), 0);
    engine.setMonsterKillState(185);
    EXPECT_EQ(engine.getAscends(), once);
    EXPECT_EQ(engine.primalBossList->count(), 1u);

    // The zone calculation needs no boss entry and gives 1 below zone 100.
    engine.currentLevel = 95;
    EXPECT_EQ(engine.calculateZoneLevelAscend(), 1);
}

TEST_F(AscensionTest, SoulBalancesAndTheirLimits) {
    Engine& engine = startGame();
    // The limit of 100000 applies when the balance is read, not when it is stored: 150000 - 149950
    // leaves 50, whereas a clamped store would have gone negative.
    engine.addAscend(150000);
    EXPECT_EQ(engine.getInAppHeroSouls(), 100000);
    engine.addAscend(-149950);
    EXPECT_EQ(engine.getInAppHeroSouls(), 50);

    // Held souls count 10 each and levels of ancient 13 count 11 each, so the bonus is 120 + 33 =
    // 153. The 50 souls still pending are not part of it.
    engine.addHerosoul(12);
    setAncient(engine, 13, 3);
    EXPECT_EQ(engine.getHistoryBonus(), 10 * 12 + 11 * 3);
    // Banks the amount passed in, 12 + 8 = 20, and not the 50 pending souls. It also counts as a
    // world ascension.
    engine.ascendToHeroSoul(8);
    EXPECT_EQ(engine.getHeroSouls(), 20);
    EXPECT_EQ(engine.worldAscensions, 1);

    // Both the balance and the bonus must stop at INT_MAX. Adding 5 would pass it by 4, and ten
    // times the balance would pass it by far; a plain int would overflow in either case.
    engine.heroSouls = INT_MAX - 1;
    engine.addHerosoul(5);
    EXPECT_EQ(engine.getHeroSouls(), INT_MAX);
    EXPECT_EQ(engine.getHistoryBonus(), INT_MAX);
}

// ---------------------------------------------------------------------------
// Ascension

TEST_F(AscensionTest, AscensionBanksTheRunAndStartsOver) {
    // Both upgrades belong to hero 2, which is row 1 of the hero table. Buying the first also
    // makes skill row 0 owned, so the reset has a skill to take back.
    DataSet data = DataSet::standard();
    data.upgrades.push_back(upgradeJson(1, 2, "upgradeClickPercent", "100", 1, 0, "Clickstorm"));
    data.upgrades.push_back(upgradeJson(2, 2, "upgradeEveryonePercent", "50", 1));
    data.achievements.push_back(achievementJson(1, "addDps", 10));
    Engine& engine = startGame(data);
    setAncient(engine, 27, 4);  // the run starts at zone 5
    setAncient(engine, 3, 2);   // with 250 gold
    equipAndBag(10);
    engine.addMonsterCardNum(1, 3);
    setFlag(row(engine.achievementTable.get(), 0), "owned", true);
    setNumber(hero(engine, 1), "gilded", 2);

    engine.setChangeCurrentGold(big(1e12));
    ASSERT_GT(engine.setHeroLevelUp(1, 3), 0);
    ASSERT_GT(engine.setHeroLevelUp(2, 3), 0);
    ASSERT_TRUE(engine.setUpgradeLevelUp(0));
    ASSERT_TRUE(engine.setUpgradeLevelUp(1));
    ASSERT_TRUE(flag(row(engine.skillTable.get(), 0), "owned"));
    // Fills the list with far more zones than the new run starts with, so the later count of 5
    // shows that old zones were dropped.
    for (int zone = 1; zone < 40; ++zone) engine.addZoneList(zone);
    engine.setCurrentLevel(40);
    addPrimalBoss(engine, 105);
    engine.totalMonsterKill = 300;
    // 3 held and 7 pending souls must end as 10. The unclaimed boss at zone 105 adds nothing,
    // because the reset discards its entry without paying it.
    engine.heroSouls = 3;
    engine.ascendCount = 7;
    engine.heroLevelSoulsGranted = 1;
    engine.idleState = true;
    // These values are copied before the reset because it overwrites gold and DPS; they are then
    // compared with the sacrificed amounts and the kept records.
    const clickerNum gold = engine.getCurrentGold();
    const clickerNum dps = engine.currentDps;
    const clickerNum totalGold = engine.totalGold;
    const int highest = engine.getHistoryHighestZone();
    ASSERT_GT(toDouble(dps), 0.0);
    // Moves the clock on, so the time stamp checked below must come from the moment of the reset
    // and not from the start of the game.
    now += 3600;

    engine.setResetGame();

    EXPECT_EQ(engine.getHeroSouls(), 10);
    EXPECT_EQ(engine.worldAscensions, 1);
    EXPECT_EQ(engine.getAscends(), 0);
    // The grant counter goes back to 0 together with the hero levels. If it stayed, the next run
    // would have to pass the old total before earning souls from levels again.
    EXPECT_EQ(engine.heroLevelSoulsGranted, 0);
    EXPECT_EQ(digits(engine.goldSacrificedInWA), digits(gold));
    EXPECT_EQ(digits(engine.dpsSacrificedinWA), digits(dps));
    EXPECT_EQ(engine.timePlaySinceLastAscension, static_cast<long>(now));
    EXPECT_FALSE(engine.idleState);

    // The run: zone 5 with zones 1-5, start gold, heroes and upgrades anew.
    EXPECT_EQ(engine.getCurrentLevel(), 5);
    EXPECT_EQ(engine.getZoneList()->count(), 5u);
    EXPECT_EQ(engine.primalBossList->count(), 0u);
    EXPECT_EQ(digits(engine.getCurrentGold()), "250");
    EXPECT_EQ(engine.totalHeroLevels, 0);
    EXPECT_EQ(number(hero(engine, 0), "level"), 0);
    EXPECT_EQ(number(hero(engine, 1), "level"), 0);
    EXPECT_TRUE(flag(hero(engine, 0), "viewState"));
    EXPECT_FALSE(flag(hero(engine, 1), "viewState"));
    EXPECT_EQ(text(hero(engine, 1), "baseDPS"), engine.calculateBaseDPS(text(hero(engine, 1), "baseCost"), 2));
    EXPECT_EQ(engine.upgradeTable->count(), 2u);
    EXPECT_FALSE(flag(upgrade(engine, 0), "owned"));
    // Two, as before the reset: the hero's upgrade list is rebuilt, not appended to. The table
    // counts below guard against doubled rows in the same way.
    EXPECT_EQ(dynamic_cast<vg::Array*>(hero(engine, 1)->objectForKey("upgrades"))->count(), 2u);
    EXPECT_EQ(engine.skillTable->count(), 9u);
    EXPECT_FALSE(flag(row(engine.skillTable.get(), 0), "owned"));
    EXPECT_EQ(engine.monsterTable->count(), 8u);
    EXPECT_EQ(engine.zoneTable->count(), 11u);
    // Ten souls add 10 % each, which makes 1 + 1.0, and the achievement multiplies by 1.1, giving
    // 2.2. The 50 % upgrade was owned before but no longer counts.
    EXPECT_NEAR(engine.globalDpsMultiplier, (1.0 + 1.0) * 1.1, 1e-9);  // ten souls; the achievement stays

    // Kept: souls, ancients, gilds, achievements, cards, equipped relics, records.
    EXPECT_EQ(engine.ancientLevel(27), 4);
    EXPECT_EQ(number(hero(engine, 1), "gilded"), 2);
    EXPECT_TRUE(flag(row(engine.achievementTable.get(), 0), "owned"));
    EXPECT_EQ(number(row(engine.monsterCardTable.get(), 0), "cardNumber"), 3);
    // Only the equipped relic survives; the item in the bag is gone after the reset.
    EXPECT_EQ(RelicItemHandle::getInstance()->getEquipCount(), 1);
    EXPECT_EQ(RelicItemHandle::getInstance()->getUnEquipCount(), 0);
    EXPECT_EQ(engine.getHistoryHighestZone(), highest);
    EXPECT_EQ(engine.getTotalMonsterKillCount(), 300);
    EXPECT_EQ(digits(engine.totalGold), digits(totalGold));

    // Nothing pending: still an ascension, still a new run.
    engine.setCurrentLevel(9);
    // With no pending souls the balance stays at 10, yet the ascension count still rises. The zone
    // goes from 9 back to 5 because ancient 27 keeps its level 4.
    engine.setResetGame();
    EXPECT_EQ(engine.worldAscensions, 2);
    EXPECT_EQ(engine.getHeroSouls(), 10);
    EXPECT_EQ(engine.getCurrentLevel(), 5);
}

TEST_F(AscensionTest, RunResetKeepsTheBoxHeroAndPlacesTheRelicDrop) {
    Engine& engine = startGame();
    engine.boxHeroOwned = true;
    engine.highestZone = 200;
    RelicItemHandle::getInstance()->setIsDrop(true);
    // Calls the run reset by itself, without banking souls first.
    engine.resetGame();
    // Read after the reset, because the row count must be that of the rebuilt table. The box hero
    // is its last row.
    const long boxRow = static_cast<long>(engine.heroTable->count()) - 1;
    EXPECT_TRUE(flag(hero(engine, static_cast<std::size_t>(boxRow)), "viewState"));
    EXPECT_FALSE(RelicItemHandle::getInstance()->getIsDrop());
    // Checked as a lower bound and a remainder instead of one fixed zone: with a highest zone of
    // 200 the drop lies at 99 or later, and not on a multiple of five.
    EXPECT_GE(RelicItemHandle::getInstance()->getDropLevel(), 99);
    EXPECT_NE(RelicItemHandle::getInstance()->getDropLevel() % 5, 0);
}

// The shipped data: a run that reaches zone 100, ascends with its souls
// and spends them on an ancient.
TEST_F(AscensionTest, ShippedDataAscensionSummonAndLevelUp) {
    const std::string dataDir = std::string(SWIPEQUEST_DATA_DIR) + "/";
    // Skips the test at the first file that does not exist, before the engine tries to load any of
    // them.
    for (const char* file : {"data.json", "table.json", "store.json"}) {
        if (!vg::FileUtils::getInstance().isFileExist(dataDir + file)) GTEST_SKIP() << "no shipped " << file << " yet";
    }
    vg::FileUtils::getInstance().addSearchPath(dataDir, true);
    Engine& engine = makeEngine();
    ASSERT_TRUE(engine.init()) << engine.lastLoadError();
    engine.makeAncientViewData();
    engine.ReUpdateAncientCellData();
    ASSERT_EQ(engine.getAncientCellData(false)->count(), 4u);

    // No boss entry is added by hand here. The boss at zone 100 has to come from building the zone
    // list and setting the level, which the next check confirms.
    for (int zone = 1; zone <= 104; ++zone) engine.addZoneList(zone);
    engine.setCurrentLevel(100);
    ASSERT_GT(engine.getHeroSoulsFromPrimalBoss(100), 0);
    engine.setMonsterKillState(100);
    EXPECT_EQ(engine.getHeroSoulsFromPrimalBoss(100), 0);
    engine.setAllHeroLevelTo150();
    // Integer division, so a remainder below 2000 levels grants nothing.
    EXPECT_EQ(engine.heroLevelSoulsGranted, engine.totalHeroLevels / 2000);
    engine.addAscend(20);  // the primal bosses of later zones
    const int pending = engine.getAscends();
    // More than the 20 souls added by hand, which proves that the run itself earned some.
    ASSERT_GT(pending, 20);
    const int soulsBefore = engine.getHeroSouls();
    // Counts from the engine's current list on each call, so it can be used before and after the
    // reset without holding an old array.
    auto ownedAchievements = [&engine] {
        int n = 0;
        for (std::size_t i = 0; i < engine.getAchievementInfos()->count(); ++i) {
            n += flag(row(engine.getAchievementInfos(), i), "owned") ? 1 : 0;
        }
        return n;
    };
    const int achieved = ownedAchievements();
    EXPECT_GT(achieved, 0);

    engine.setResetGame();
    EXPECT_EQ(engine.getHeroSouls(), soulsBefore + pending);
    EXPECT_EQ(engine.worldAscensions, 1);
    EXPECT_EQ(engine.getCurrentLevel(), 1);
    EXPECT_EQ(engine.getZoneList()->count(), 1u);
    EXPECT_EQ(ownedAchievements(), achieved);

    // Fetched again after the reset; the offers must still be four, and the first summon costs one
    // soul.
    vg::Array* offers = engine.getAncientCellData(false);
    ASSERT_EQ(offers->count(), 4u);
    const int id = static_cast<int>(number(row(offers, 0), "id"));
    const int unlockCost = static_cast<int>(number(row(offers, 0), "unlockCost"));
    EXPECT_EQ(unlockCost, 1);
    const int souls = engine.getHeroSouls();
    ASSERT_TRUE(engine.setAcceptAncient(id));
    EXPECT_EQ(engine.getHeroSouls(), souls - unlockCost);

    vg::RefPtr<vg::Array> owned = engine.getAncientInfos();
    ASSERT_EQ(owned->count(), 1u);
    // Asks for the quote before levelling, since the balance and level it depends on change
    // afterwards. `level` is the level reached, not the number of levels added, and `cost` is the
    // total price.
    const Engine::AncientUpLevel up = engine.getAncientUpLevel(row(owned.get(), 0), 100);
    ASSERT_GT(up.level, 1);
    engine.setAncientLevelUp(id, 100);
    engine.updateAncientLevelUp();
    EXPECT_EQ(number(row(engine.getAncientInfos().get(), 0), "level"), up.level);
    EXPECT_EQ(engine.getHeroSouls(), souls - unlockCost - up.cost);
    // The refundable amount includes the summoning price as well as the levels bought, so it
    // equals everything spent since the reset.
    EXPECT_EQ(engine.getRespecHeroSouls(), unlockCost + up.cost);
    taskLogic::getInstance()->populateData(nullptr);
}
