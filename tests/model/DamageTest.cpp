/*
 * Checks how the engine turns upgrades, ancients, relics and achievements into click damage,
 * critical hits, box chances and global multipliers, and how it keeps combo and click counts. Most
 * tests write levels and owned flags straight into the tables, so a recalculation or a direct call
 * to the calculation has to follow before derived values are read. The expected numbers are chosen
 * so that the order of adding and multiplying shows in the result. The combo tests also go through
 * the stored user settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"
#include "model/base/ConfigData.h"
#include "platform/system/UserDefault.h"

using namespace enginetest;

namespace {

class DamageTest : public EngineTest {
protected:
    // The ids live in a singleton and would otherwise pass from the combo storage test to later
    // ones. They are cleared before the base class tears down the rest.
    void TearDown() override {
        ConfigData::getInstance()->userId.clear();
        ConfigData::getInstance()->sdkUserId.clear();
        EngineTest::TearDown();
    }
    // Takes zero-based table rows, while the ids given to upgradeJson start at 1. It sets the flag
    // without a purchase, so nothing is recalculated here.
    static void own(Engine& engine, std::initializer_list<int> indices) {
        for (int index : indices) setFlag(upgrade(engine, static_cast<std::size_t>(index)), "owned", true);
    }
};

}  // namespace

TEST_F(DamageTest, ClickDamageCombinesUpgradesAncientsRelicsAndAchievements) {
    // `click` and `next` are the hero's own values, and `damage` is the final hit, which is one
    // higher in the plain case. Two 100 % upgrades give 1 x 2 x 2 = 4, then 5. Ancient 16
    // multiplies before the one is added and relic 2 after it, so both reach 3 by different
    // routes. The flat achievement adds 10 to 2, and a 10 % share of 50 DPS adds 5 to 2.
    const struct {
        const char* what;
        std::vector<std::string> upgrades;
        std::vector<int> owned;
        std::vector<std::string> achievements;
        int ancient16;
        double relic2;
        bool heroTwoDps;
        std::string click;
        std::string next;
        std::string damage;
    } cases[] = {
        {"level 1", {}, {}, {}, 0, 0, false, "1", "2", "2"},
        {"two click upgrades multiply", {upgradeJson(1, 1, "upgradeClickPercent", "100"),
                                          upgradeJson(2, 1, "upgradeClickPercent", "100")}, {0, 1}, {}, 0, 0, false,
         "4", "8", "5"},
        {"not owned", {upgradeJson(1, 1, "upgradeClickPercent", "100")}, {}, {}, 0, 0, false, "1", "2", "2"},
        {"ancient 16", {}, {}, {}, 5, 0, false, "1", "2", "3"},          // floor(1 x 2 + 1)
        {"relic 2", {}, {}, {}, 0, 50, false, "1", "2", "3"},            // 2 x 1.5
        {"flat achievement", {}, {}, {achievementJson(1, "addClickDamage", 10)}, 0, 0, false, "1", "2", "12"},
        {"share of the DPS", {upgradeJson(1, 1, "upgradeClickDpsPercent", "10")}, {0}, {}, 0, 0, true, "1", "2", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataSet data = DataSet::standard();
        data.upgrades = c.upgrades;
        data.achievements = c.achievements;
        Engine& engine = startGame(data);
        for (int index : c.owned) setFlag(upgrade(engine, static_cast<std::size_t>(index)), "owned", true);
        if (!c.achievements.empty()) setFlag(row(engine.achievementTable.get(), 0), "owned", true);
        setAncient(engine, 16, c.ancient16);
        if (c.relic2 > 0) equipRelic({{2, c.relic2}});
        setNumber(hero(engine, 0), "level", 1);
        if (c.heroTwoDps) {  // hero 2 at level 10: 50 DPS
            setNumber(hero(engine, 1), "level", 10);
            setFlag(hero(engine, 1), "viewState", true);
        }
        // The rows were changed directly, so the derived texts and the current damage are stale
        // until this call.
        engine.recalculate();
        EXPECT_EQ(text(hero(engine, 0), "currentClickDamage"), c.click);
        EXPECT_EQ(text(hero(engine, 0), "nextClickDamage"), c.next);
        EXPECT_EQ(digits(engine.getCurrentDamage()), c.damage);
        // Removes the relic singleton so the bonus of one case does not reach the next.
        RelicItemHandle::destoryInstance();
    }
}

TEST_F(DamageTest, CriticalHitsCountChanceMultiplierAncientAndRelic) {
    DataSet data = DataSet::standard();
    data.upgrades = {upgradeJson(1, 1, "upgradeCriticalChance", "5"), upgradeJson(2, 1, "upgradeCriticalChance", "5"),
                     upgradeJson(3, 1, "upgradeCriticalDamage", "5")};
    Engine& engine = startGame(data);
    // The starting point is no chance and a multiplier of 10; the upgrades below add to these
    // values and do not replace them.
    EXPECT_EQ(engine.getCriticalChance(), 0.0);
    EXPECT_EQ(engine.criticalClickMultiplier, 10);
    own(engine, {0, 1, 2});
    setAncient(engine, 12, 2);
    equipRelic({{15, 10}});
    engine.recalculate();
    // Chances add up as percentages, 5 + 5 = 10 %, and the damage upgrade raises the multiplier
    // from 10 to 15. Ancient 12 at level 2 gives the 0.3 and relic 15 the 0.1. They are summed
    // first; multiplying 1.3 by 1.1 would give 21.45 instead of 21.
    EXPECT_DOUBLE_EQ(engine.getCriticalChance(), 0.1);
    EXPECT_EQ(engine.criticalClickMultiplier, 15);
    // 15 x (1 + 0.3 + 0.1) x 1
    EXPECT_NEAR(toDouble(engine.getCriticalDamage()), 21.0, 1e-5);
}

TEST_F(DamageTest, BoxValuesReplaceOrScaleInTableOrder) {
    // A grant sets the chance and a scale multiplies what is there, so order matters: 0.02 x 1.5 =
    // 0.03, but scaling first gives 0 x 1.5 = 0, which the grant then replaces with 0.02. The
    // percentages are whole factors, not additions: 300 means x 3, and 50 halves the fly box
    // chance from 0.04 to 0.02.
    const struct {
        const char* what;
        std::vector<std::string> upgrades;
        float randomChance, randomGold, flyChance, flyGold;
    } cases[] = {
        {"none", {}, 0.0f, 1.0f, 0.0f, 1.0f},
        {"grant then scale", {upgradeJson(1, 1, "upgradeGetRandomBox", "2"), upgradeJson(2, 1, "upgradeRandomBoxFoundPercent", "150")},
         0.03f, 1.0f, 0.0f, 1.0f},
        {"scale then grant", {upgradeJson(1, 1, "upgradeRandomBoxFoundPercent", "150"), upgradeJson(2, 1, "upgradeGetRandomBox", "2")},
         0.02f, 1.0f, 0.0f, 1.0f},
        {"gold rates", {upgradeJson(1, 1, "upgradeGoldRandomBoxPercent", "300"), upgradeJson(2, 1, "upgradeGoldFlyBoxPercent", "250")},
         0.0f, 3.0f, 0.0f, 2.5f},
        {"fly box", {upgradeJson(1, 1, "upgradeGetFlyBox", "4"), upgradeJson(2, 1, "upgradeFlyBoxFoundPercent", "50")},
         0.0f, 1.0f, 0.02f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataSet data = DataSet::standard();
        data.upgrades = c.upgrades;
        Engine& engine = startGame(data);
        for (std::size_t i = 0; i < c.upgrades.size(); ++i) setFlag(upgrade(engine, i), "owned", true);
        engine.calculateClickingInfo();
        EXPECT_FLOAT_EQ(engine.randomBoxChance, c.randomChance);
        EXPECT_FLOAT_EQ(engine.randomBoxGoldRate, c.randomGold);
        EXPECT_FLOAT_EQ(engine.flyBoxChance, c.flyChance);
        EXPECT_FLOAT_EQ(engine.flyBoxGoldRate, c.flyGold);
    }
}

TEST_F(DamageTest, GlobalMultipliersMultiplyEverySource) {
    DataSet data = DataSet::standard();
    data.upgrades = {upgradeJson(1, 2, "upgradeEveryonePercent", "100"), upgradeJson(2, 2, "upgradeGoldFoundPercent", "50"),
                     upgradeJson(3, 2, "upgradeGoldFoundPercent", "100")};
    // The second achievement stays unowned throughout, so its 50 % must not appear in the product.
    data.achievements = {achievementJson(1, "addDps", 10), achievementJson(2, "addDps", 50)};
    Engine& engine = startGame(data);
    EXPECT_DOUBLE_EQ(engine.calculateGlobalMultipliers(), 1.0);

    own(engine, {0, 1, 2});
    setFlag(row(engine.achievementTable.get(), 0), "owned", true);
    // Ten souls give 1.0 and ancient 13 at level 10 gives 1.1. The relic scales only that sum, 2.1
    // x 1.5 = 3.15, before the base 1 is added.
    engine.heroSouls = 10;
    setAncient(engine, 13, 10);
    equipRelic({{14, 50}});
    // 2 (upgrade) x 1.1 (achievement) x (1 + (1 + 1.1) x 1.5) souls
    EXPECT_NEAR(engine.calculateGlobalMultipliers(), 2.0 * 1.1 * 4.15, 1e-9);
    // The gold multiplier is updated by the same calculation as the DPS one. Here percentages add
    // to 1 before they multiply: 1.5 x 2 = 3.
    EXPECT_DOUBLE_EQ(engine.goldFoundMultiplier, 3.0);
}

TEST_F(DamageTest, DpsCoefficientNeverFallsBelowOne) {
    Engine& engine = startGame();
    // A value below one is raised to 1 and stays so when read back. The following calls add to it,
    // despite the name of the setter: 1 + 0.05 + 0.05 = 1.1, then + 0.4 = 1.5.
    engine.dpsCoefficient = 0.5;
    EXPECT_DOUBLE_EQ(engine.calculateGlobalMultipliers(), 1.0);
    EXPECT_DOUBLE_EQ(engine.getDpsCoefficient(), 1.0);
    engine.setDpsCoefficient(0.05f);
    engine.setDpsCoefficient(0.05f);
    EXPECT_NEAR(engine.getDpsCoefficient(), 1.1, 1e-7);
    engine.checkDpsCofficient(0.4);
    EXPECT_NEAR(engine.calculateGlobalMultipliers(), 1.5, 1e-7);
}

// Products past the double range stay finite big numbers.
TEST_F(DamageTest, HugeClickDamageDoesNotOverflow) {
    Engine& engine = startGame();
    // 1e300 x 1000 levels x 1e8 is 1e311, beyond the largest double of about 1.8e308, so the
    // product has to be formed as mantissa and exponent.
    setNumber(hero(engine, 0), "baseClickDamage", 1e300);
    setNumber(hero(engine, 0), "level", 1000);
    engine.heroSouls = 1000000000;  // DPS multiplier 1e8
    engine.recalculate();
    const clickerNum click = big(text(hero(engine, 0), "currentClickDamage"));
    EXPECT_EQ(click.exponent, 311);
    // The soul multiplier is really 1 + 1e8, so the mantissa is slightly above 1 and needs a
    // tolerance. The critical hit multiplies by the base 10, which moves the exponent to 312.
    EXPECT_NEAR(click.mantissa, 1.0, 1e-6);
    EXPECT_EQ(engine.getCurrentDamage().exponent, 311);
    EXPECT_TRUE(std::isfinite(engine.getCurrentDamage().mantissa));
    EXPECT_EQ(engine.getCriticalDamage().exponent, 312);
    EXPECT_EQ(big(text(hero(engine, 0), "nextClickDamage")).exponent, 311);
}

TEST_F(DamageTest, DpsAccessorsAddTheirDeltas) {
    Engine& engine = startGame();
    // A new game has no DPS, so the sum is 40 + 2: idle DPS is kept in its own field and added on
    // reading. The critical accessors likewise add to the starting 0 and 10.
    engine.checkTotalDps(big(40.0));
    engine.idleDps = big(2.0);
    EXPECT_EQ(digits(engine.getCurrentDPS()), "42");
    engine.checkCriticalClickChance(0.25);
    engine.checkCriticalClickMultiplier(3);
    EXPECT_DOUBLE_EQ(engine.getCriticalChance(), 0.25);
    EXPECT_EQ(engine.criticalClickMultiplier, 13);
}

TEST_F(DamageTest, ComboRateComesFromAncient26) {
    Engine& engine = startGame();
    EXPECT_DOUBLE_EQ(engine.getBonusRateDpsAndDamage(), 0.0);
    setAncient(engine, 26, 50);
    // 50 levels give 0.005, which is 0.0001 per level.
    EXPECT_DOUBLE_EQ(engine.getBonusRateDpsAndDamage(), 0.005);
}

// The pause is stored under the player's server user id, which the
// foreground handling reads back under the same key.
TEST_F(DamageTest, PausedComboIsStoredUnderTheUserId) {
    // The two ids differ on purpose, so the key shows which one was used.
    ConfigData::getInstance()->userId = "77";
    ConfigData::getInstance()->sdkUserId = "sdk9";
    EXPECT_EQ(Engine::comboLocalTimeKey(), "ComboLocalTime77");
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    Engine& engine = startGame();

    scene.comboCount = 12;
    engine.recordComboCount();  // no combo rate: nothing kept
    EXPECT_FALSE(settings.hasKey("ComboLocalTime77"));
    EXPECT_FALSE(settings.hasKey("recordComboClickCount"));

    setAncient(engine, 26, 1);
    // Ancient 26 now provides a rate, so the missing combo is the only reason that nothing is
    // stored.
    scene.comboCount = 0;
    engine.recordComboCount();  // no combo running
    EXPECT_FALSE(settings.hasKey("recordComboClickCount"));

    scene.comboCount = 12;
    engine.recordComboCount();
    // Reading the file again drops values held only in memory, so the checks below fail if
    // recording did not flush.
    settings.reload();  // flushed to disk
    EXPECT_EQ(settings.getStringForKey("ComboLocalTime77"), "1700000000.000000");
    EXPECT_FALSE(settings.hasKey("ComboLocalTimesdk9"));
    EXPECT_EQ(settings.getIntegerForKey("recordComboClickCount"), 12);

    // Without a user id only the count is kept.
    ConfigData::getInstance()->userId.clear();
    scene.comboCount = 5;
    engine.recordComboCount();
    settings.reload();
    EXPECT_FALSE(settings.hasKey("ComboLocalTime"));
    // The count from the earlier pause, 12, is overwritten by 5.
    EXPECT_EQ(settings.getIntegerForKey("recordComboClickCount"), 5);
}

TEST_F(DamageTest, ComboSurvivesAPauseOfThirtySeconds) {
    // The limit includes the thirtieth second: 30 keeps the combo and 31 loses it. Without ancient
    // 26 it is lost even after 5 seconds.
    const struct {
        int ancient26;
        int seconds;
        bool kept;
    } cases[] = {{1, 30, true}, {1, 0, true}, {1, 31, false}, {0, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Engine& engine = startGame();
        // The stored 40 and the scene's 3 differ, so the result shows that a kept combo is
        // restored from the settings, replacing the scene's count and not adding to it.
        vg::UserDefault::getInstance().setIntegerForKey("recordComboClickCount", 40);
        setAncient(engine, 26, c.ancient26);
        scene.comboCount = 3;
        engine.setComboClickCount(c.seconds);
        EXPECT_EQ(scene.comboCount, c.kept ? 40 : 0);
        // A lost combo must be reset through the scene exactly once, and a kept one must not
        // trigger that call.
        EXPECT_EQ(scene.count("ResetComboClick"), c.kept ? 0 : 1);
    }
}

TEST_F(DamageTest, ClickStatisticsKeepTotalsRecordsAndSixtySeconds) {
    Engine& engine = startGame();
    // Each call adds to the totals, 5 + 9 + 2 = 16 clicks and 1 + 0 + 3 = 4 criticals. The two
    // records are kept apart, so the 9 and the 3 come from different calls.
    engine.setClickCount(5, 1);
    engine.setClickCount(9, 0);
    engine.setClickCount(2, 3);
    EXPECT_EQ(engine.totalClick, 16);
    EXPECT_EQ(engine.totalCriticalClicks, 4);
    EXPECT_EQ(engine.mostClickPerSec, 9);
    EXPECT_EQ(engine.mostTotalCriticalClicksPerSec, 3);
    // Makes 103 calls in all, well past the limit, and the history still holds only 60 entries.
    for (int i = 0; i < 100; ++i) engine.setClickCount(1, 0);
    EXPECT_EQ(engine.clickHistory.size(), 60u);
}
