/*
 * Checks the arithmetic and bookkeeping of hero levels: prices, milestone multipliers, DPS and its
 * preview, bulk buying, upgrades and the list of rows shown to the player. Many tests write a
 * level or flag straight into a hero record, call a recomputing engine method and then read the
 * derived texts back; without that call the texts still describe the old level. Some engine
 * methods take a hero id and others a table row, which is one less, so hero 2 appears both as 2
 * and as 1. Big values are kept as texts and turned into clickerNum for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"
#include "platform/base/Integer.h"

using namespace enginetest;

namespace {

// Hero 2 serves as the ordinary hero here, since hero 1 has its own price formula and multiplier
// rule.
class HeroUpgradeTest : public EngineTest {
protected:
    // Hero 2 at a level, recomputed.
    vg::Dictionary* heroTwoAt(Engine& engine, int level) {
        // Every call returns the same record, so a text must be read before the next call moves
        // the hero to another level.
        vg::Dictionary* record = hero(engine, 1);
        setNumber(record, "level", level);
        engine.calculateOneHeroData(2);
        return record;
    }
    // Builds 4^fours x 10^tens. Adding to the decimal exponent multiplies by powers of ten without
    // touching the mantissa: multiplier(32, 1) is 4^32 x 10.
    static clickerNum multiplier(int fours, int tens) {
        clickerNum value = SpecialCalc::powTwoNum(4.0, fours);
        value.exponent += tens;
        return value;
    }
    // Reads the upgrade indices out of a hero row. A null row or one without an upgrades array
    // gives an empty list, so the comparison fails plainly instead of crashing.
    static std::vector<int> listed(const vg::Dictionary* view) {
        std::vector<int> out;
        auto* upgrades = view ? dynamic_cast<vg::Array*>(view->objectForKey("upgrades")) : nullptr;
        for (std::size_t i = 0; upgrades && i < upgrades->count(); ++i) {
            out.push_back(TypeConverter::getInstance()->getIntValue(upgrades->objectAtIndex(i)));
        }
        return out;
    }
};

// Compares by ratio, because multipliers reach about 5e95 and an absolute tolerance would mean
// nothing at that size. The expected value must not be zero.
void expectNear(clickerNum actual, clickerNum expected, const char* what) {
    const double a = SpecialCalc::toDouble(actual) / SpecialCalc::toDouble(expected);
    EXPECT_NEAR(a, 1.0, 1e-12) << what << ": " << digits(actual) << " vs " << digits(expected);
}

}  // namespace

TEST_F(HeroUpgradeTest, LevelUpCostFollowsEachHerosRule) {
    // Ancient 8 takes 2% off per level, so level 10 means x 0.8. Hero 1 must stay continuous where
    // its price switches to big numbers: 20 x 1.07^15 is 55.18 and 20 x 1.07^16 is 59.04, both
    // rounded down. Hero 2 pays 50 x 1.07^10 at level 10 with the fraction kept. A negative row
    // has no hero and costs 0.
    const struct {
        int row;
        int level;
        int ancientEight;
        std::string cost;
    } cases[] = {
        {0, 0, 0, "5"},     // hero 1: floor((0 + 5) x 1)
        {0, 15, 0, "55"},   // floor(20 x 1.07^15)
        {0, 16, 0, "59"},   // floor(20 x 1.07^16), as a big number
        {0, 0, 10, "4"},    // floor(5 x 0.8)
        {1, 0, 0, "50"},    // baseCost 50
        {1, 0, 10, "40"},   // x (1 - 0.2)
        {1, 10, 0, "98.3575678644"},
        {998, 0, 0, "1000000000"},  // beyond 997: the box hero
        {-1, 5, 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " at " + std::to_string(c.level));
        Engine& engine = startGame();
        setAncient(engine, 8, c.ancientEight);
        const std::string cost = digits(engine.calculateLevelUpCost(c.row, c.level));
        // Only as many characters as the case lists are compared, which lets an unrounded price be
        // given to ten decimals.
        EXPECT_EQ(cost.substr(0, c.cost.size()), c.cost);
    }
}

TEST_F(HeroUpgradeTest, LevelMultiplierGrowsAtEachMilestone) {
    // From level 200 each 25th level multiplies by 4, except that 1000, 2000 and 3000 multiply by
    // 10 instead. Levels 200 to 975 hold 32 fours; 1025 to 1975 add 39, which makes 71 at level
    // 2000 together with two tens. Level 4000 is an ordinary four, the 150th, and 4100 brings the
    // last, the 154th, so level 5000 has the same value.
    const struct {
        int level;
        clickerNum value;
    } cases[] = {
        {199, big(1.0)},          {200, big(4.0)},          {224, big(4.0)},           {225, big(16.0)},
        {999, multiplier(32, 0)}, {1000, multiplier(32, 1)}, {2000, multiplier(71, 2)}, {3999, multiplier(149, 3)},
        {4000, multiplier(150, 3)}, {4100, multiplier(154, 3)}, {5000, multiplier(154, 3)},
    };
    Engine& engine = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        expectNear(big(text(heroTwoAt(engine, c.level), "levelMultiplier")), c.value, "multiplier");
    }
    // The clicking hero jumps straight to the last multiplier.
    setNumber(hero(engine, 0), "level", 300);
    engine.calculateOneHeroData(1);
    expectNear(big(text(hero(engine, 0), "levelMultiplier")), multiplier(154, 3), "hero 1");
}

TEST_F(HeroUpgradeTest, MilestoneHintNamesTheNextMilestone) {
    // A hint appears once the next milestone is at most 25 levels away: level 170 is 30 short of
    // 200 and writes nothing, 175 is exactly 25 short. On a milestone the hint already names the
    // following one, and at 4100 none is left.
    const struct {
        int level;
        std::string hint;
    } cases[] = {
        {170, "kept"}, {175, "x4 at 200"}, {180, "x4 at 200"}, {199, "x4 at 200"},  {200, "x4 at 225"},
        {975, "x10 at 1000"}, {2999, "x10 at 3000"}, {3975, "x4 at 4000"}, {4099, "x4 at 4100"}, {4100, "kept"},
    };
    Engine& engine = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The marker text shows whether the recomputation wrote a hint or left the field alone.
        setText(hero(engine, 1), "multipleText", "kept");
        EXPECT_EQ(text(heroTwoAt(engine, c.level), "multipleText"), c.hint);
    }
    // The whole-list recomputation uses its own pair of texts.
    setNumber(hero(engine, 1), "level", 975);
    setFlag(hero(engine, 1), "viewState", true);
    engine.calculateHeroData();
    EXPECT_EQ(text(hero(engine, 1), "multipleText"), "10x@1000");
    // Hero 1 never shows a hint.
    setNumber(hero(engine, 0), "level", 500);
    engine.calculateOneHeroData(1);
    EXPECT_EQ(text(hero(engine, 0), "multipleText"), "");
}

// nextDPS previews exactly the DPS one more level gives, also where the
// milestones stop (4000 is x4, beyond 4100 nothing).
TEST_F(HeroUpgradeTest, NextDpsIsTheDpsOfTheNextLevel) {
    Engine& engine = startGame();
    // The list has levels right before a milestone, such as 199, 999, 3999 and 4099, where the
    // preview must include the new multiplier, and levels past 4100, where only the level itself
    // adds DPS.
    for (int level : {1, 10, 199, 200, 224, 999, 1000, 1999, 2999, 3999, 4000, 4099, 4100, 4124, 4999}) {
        SCOPED_TRACE(level);
        // The preview is read at the lower level before the second call raises the hero by one.
        const clickerNum preview = big(text(heroTwoAt(engine, level), "nextDPS"));
        const clickerNum actual = big(text(heroTwoAt(engine, level + 1), "currentDPS"));
        expectNear(preview, actual, "nextDPS");
        // This also puts the hero back at the lower level, where calculateNextDPSChange is then
        // asked, by row 1 rather than id 2. The tolerance is wider because subtracting two close
        // values loses digits: at level 4999 the change is only about 1/5000 of the DPS.
        const clickerNum change = SpecialCalc::subTwoNum(actual, big(text(heroTwoAt(engine, level), "currentDPS")));
        EXPECT_NEAR(toDouble(engine.calculateNextDPSChange(1, level)) / toDouble(change), 1.0, 1e-9);
    }
    // Level 0: the base DPS.
    vg::Dictionary* record = heroTwoAt(engine, 0);
    EXPECT_EQ(text(record, "currentDPS"), "0");
    EXPECT_EQ(text(record, "nextDPS"), text(record, "baseDPS"));
}

TEST_F(HeroUpgradeTest, HeroDpsCountsGildsUpgradesAndMultipliers) {
    DataSet data = DataSet::standard();
    // The parameter text holds a hero id and a percentage: "2,100" doubles hero 2, and "3,100"
    // must leave hero 2 alone.
    data.upgrades = {upgradeJson(1, 2, "upgradeHeroPercent", "2,100"), upgradeJson(2, 2, "upgradeHeroPercent", "2,50"),
                     upgradeJson(3, 3, "upgradeHeroPercent", "3,100")};
    // The bonus case adds up inside one factor: 0.5 for the gild, 5 x 0.02 from the ancient and 10
    // x 0.01 from the relic give 1.7, so 50 becomes 85. Upgrades multiply each other instead, and
    // a gild counts only while the hero is unlocked.
    const struct {
        const char* what;
        int gilds;
        bool unlocked;
        int ancient25;
        double relic7;
        std::vector<int> owned;
        std::string dps;
    } cases[] = {
        {"plain", 0, true, 0, 0, {}, "50"},                     // 5 x 1 x 10
        {"one gild", 1, true, 0, 0, {}, "75"},                  // x 1.5
        {"gild while locked", 1, false, 0, 0, {}, "50"},
        {"gild with bonuses", 1, true, 5, 10, {}, "85"},        // x (1 + 0.5 + 0.1 + 0.1)
        {"own upgrade", 0, true, 0, 0, {0}, "100"},             // x 2
        {"two upgrades", 0, true, 0, 0, {0, 1}, "150"},         // x 2 x 1.5
        {"another hero's upgrade", 0, true, 0, 0, {2}, "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine& engine = startGame(data);
        vg::Dictionary* record = hero(engine, 1);
        setNumber(record, "gilded", c.gilds);
        setFlag(record, "unlockState", c.unlocked);
        setAncient(engine, 25, c.ancient25);
        if (c.relic7 > 0) equipRelic({{7, c.relic7}});
        for (int index : c.owned) setFlag(upgrade(engine, index), "owned", true);
        EXPECT_EQ(text(heroTwoAt(engine, 10), "currentDPS"), c.dps);
        // Drops the relic singleton so that a relic equipped in one case does not carry over into
        // the next.
        RelicItemHandle::destoryInstance();
    }
}

TEST_F(HeroUpgradeTest, HeroPricesCarryTheRelicDiscount) {
    Engine& engine = startGame();
    equipRelic({{19, 10}});
    vg::Dictionary* record = heroTwoAt(engine, 0);
    // The discount is a single-precision 0.9 (0.89999998): floor(44.999999).
    EXPECT_EQ(text(record, "nextCost"), "44");
    // The ten-level price is the plain sum of ten prices with the discount on top, about 621.7,
    // and unlike nextCost it keeps its fraction.
    double sum10 = 0;
    for (int i = 0; i < 10; ++i) sum10 += 50 * std::pow(1.07, i);
    EXPECT_NEAR(toDouble(big(text(record, "10levelCost"))), sum10 * 0.9f, 1e-6);
}

TEST_F(HeroUpgradeTest, MaxLevelCountsWhatTheGoldBuys) {
    Engine& engine = startGame();
    // Seven levels cost about 432.70 and the eighth another 80.29, so one spare gold piece must
    // not buy it.
    double sum7 = 0;
    for (int i = 0; i < 7; ++i) sum7 += 50 * std::pow(1.07, i);
    engine.currentGold = big(sum7 + 1);
    engine.setHeroMaxLevel(2);
    EXPECT_EQ(number(hero(engine, 1), "maxLevel"), 7);
    EXPECT_NEAR(toDouble(big(text(hero(engine, 1), "maxLevelCost"))), sum7, 1e-6);

    // With less than the first price of 50, the earlier count of 7 and its cost must both be reset
    // to zero.
    engine.currentGold = big(10.0);
    engine.setHeroMaxLevel(2);
    EXPECT_EQ(number(hero(engine, 1), "maxLevel"), 0);
    EXPECT_EQ(text(hero(engine, 1), "maxLevelCost"), "0");
}

TEST_F(HeroUpgradeTest, BuyingLevelsSpendsOnlyGoldThatIsThere) {
    // Modes 0 to 3 ask for 1, 10, 25 and 100 levels, and a short purse buys as many as it can.
    // With 450 gold, seven levels cost 432.70 and eight would cost 512.99. With 10000, forty cost
    // about 9982 and the next one alone about 749. Any other mode buys nothing.
    const struct {
        const char* what;
        int mode;
        double gold;
        int bought;
    } cases[] = {
        {"one level, short of gold", 0, 49, 0},
        {"one level", 0, 50, 1},
        {"ten, enough for seven", 1, 450, 7},
        {"ten", 1, 1e6, 10},
        {"twenty-five", 2, 1e6, 25},
        {"hundred, enough for 40", 3, 10000, 40},
        {"hundred", 3, 1e9, 100},
        {"ten, nothing affordable", 1, 10, 0},
        {"unknown mode", 4, 1e9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine& engine = startGame();
        engine.changeHeroState();
        engine.calculateOneHeroData(2);
        engine.currentGold = big(c.gold);
        const clickerNum before = engine.getCurrentGold();
        // The price is read before the purchase, because the texts describe the hero's current
        // level and change with it.
        const clickerNum price = big(text(hero(engine, 1), c.mode == 0   ? "nextCost"
                                                          : c.mode == 1 ? "10levelCost"
                                                          : c.mode == 2 ? "25levelCost"
                                                                        : "100levelCost"));
        EXPECT_EQ(engine.setHeroLevelUp(2, c.mode), c.bought);
        EXPECT_EQ(number(hero(engine, 1), "level"), c.bought);
        EXPECT_EQ(engine.totalHeroLevels, c.bought);
        EXPECT_GE(SpecialCalc::compareTwoNum(engine.getCurrentGold(), 0.0), 0);
        // A purchase that buys nothing must leave the gold unchanged to the last digit.
        if (c.bought == 0) {
            EXPECT_EQ(digits(engine.getCurrentGold()), digits(before));
        }
        // Only full batches have a stored price to compare with; the partial ones of 7 and 40
        // levels do not.
        if (c.bought == 1 || c.bought == 10 || c.bought == 25 || c.bought == 100) {
            expectNear(SpecialCalc::subTwoNum(before, engine.getCurrentGold()), price, "paid");
        }
    }
}

// The count of affordable levels is taken afresh: an old count from before
// a purchase never buys levels at their old price.
TEST_F(HeroUpgradeTest, StaleMaxLevelBuysNothingCheap) {
    Engine& engine = startGame();
    engine.calculateOneHeroData(2);
    // The planted record claims 50 levels for 1 gold. The real first level costs 50, so with 20
    // gold a purchase that relied on the record would wrongly go through.
    setNumber(hero(engine, 1), "maxLevel", 50);
    setText(hero(engine, 1), "maxLevelCost", "1");
    engine.currentGold = big(20.0);
    EXPECT_EQ(engine.setHeroLevelUp(2, 1), 0);
    EXPECT_EQ(digits(engine.getCurrentGold()), "20");
    EXPECT_EQ(number(hero(engine, 1), "level"), 0);
}

TEST_F(HeroUpgradeTest, MilestoneLevelsPlayTheirEffect) {
    // The effect depends on a milestone being reached within the batch, not on the starting level:
    // ten levels from 190 end on 200 and play x4, ten from 990 end on 1000 and play x10. Level
    // 4125 lies past the last milestone and 175 before the first.
    const struct {
        int heroId;
        int from;
        int mode;
        std::string effect;  // "" for none
    } cases[] = {
        {2, 190, 1, "playHeroMultipeLevelEffect:Hero2:4"},
        {2, 199, 0, "playHeroMultipeLevelEffect:Hero2:4"},
        {2, 990, 1, "playHeroMultipeLevelEffect:Hero2:10"},
        {2, 3999, 0, "playHeroMultipeLevelEffect:Hero2:4"},  // 4000: x4 only
        {2, 4099, 0, "playHeroMultipeLevelEffect:Hero2:4"},
        {2, 4124, 0, ""},
        {2, 174, 0, ""},
        {1, 199, 0, ""},  // the clicking hero has no milestones
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.heroId) + " from " + std::to_string(c.from));
        Engine& engine = startGame();
        setNumber(hero(engine, static_cast<std::size_t>(c.heroId - 1)), "level", c.from);
        engine.calculateOneHeroData(c.heroId);
        // 1e200 gold covers the dearest case: a level at 4124 costs 50 x 1.07^4124, roughly 1e123.
        engine.currentGold = SpecialCalc::toClickerNum(std::string("1") + std::string(200, '0'));
        ASSERT_GT(engine.setHeroLevelUp(c.heroId, c.mode), 0);
        // Counting by the bare name catches effects for any hero or factor, so a wrong extra one
        // would be noticed too.
        EXPECT_EQ(scene.count("playHeroMultipeLevelEffect"), c.effect.empty() ? 0 : 1);
        if (!c.effect.empty()) {
            EXPECT_EQ(scene.count(c.effect), 1);
        }
    }
}

TEST_F(HeroUpgradeTest, BuyingAnUpgradeNeedsItEnabledUnownedAndPaid) {
    DataSet data = DataSet::standard();
    data.upgrades = {upgradeJson(1, 2, "upgradeHeroPercent", "2,100", 10, 0, "Clickstorm"),
                     upgradeJson(106, 2, "upgradeHeroPercent", "2,100", 0, 0, "Reload")};
    Engine& engine = startGame(data);
    vg::Dictionary* first = upgrade(engine, 0);
    const clickerNum cost = big(text(first, "cost"));
    // The gates are tried one at a time: first enough gold but not enabled, then enabled but one
    // gold short, so each refusal has a single cause.
    engine.currentGold = SpecialCalc::addTwoNum(cost, 5.0);

    EXPECT_FALSE(engine.setUpgradeLevelUp(0));  // not enabled yet
    setFlag(first, "enabled", true);
    engine.currentGold = SpecialCalc::subTwoNum(cost, 1.0);
    EXPECT_FALSE(engine.setUpgradeLevelUp(0));  // short of gold
    EXPECT_FALSE(flag(first, "owned"));

    // Five more than the cost leaves exactly 5, which shows the price was taken once.
    engine.currentGold = SpecialCalc::addTwoNum(cost, 5.0);
    EXPECT_TRUE(engine.setUpgradeLevelUp(0));
    EXPECT_TRUE(flag(first, "owned"));
    EXPECT_EQ(engine.upgradePurchased, 1);
    EXPECT_NEAR(toDouble(engine.getCurrentGold()), 5.0, 1e-9);
    // The upgrade carries the name of a skill, and buying it makes that skill's row owned as well.
    EXPECT_TRUE(flag(row(engine.skillTable.get(), 0), "owned"));
    EXPECT_FALSE(engine.setUpgradeLevelUp(0));  // owned already

    // The ascension entry unlocks its skill but is never owned nor paid.
    vg::Dictionary* ascension = upgrade(engine, 1);
    setFlag(ascension, "enabled", true);
    engine.currentGold = big(1e12);
    EXPECT_TRUE(engine.setUpgradeLevelUp(1));
    EXPECT_FALSE(flag(ascension, "owned"));
    EXPECT_EQ(digits(engine.getCurrentGold()), "1000000000000");
    EXPECT_EQ(engine.upgradePurchased, 1);
    EXPECT_TRUE(flag(row(engine.skillTable.get(), 8), "owned"));
    // The ascension state is asked by upgrade id, 106, while setUpgradeLevelUp takes the table
    // index, 1.
    EXPECT_TRUE(Engine::getAsecensionState(106));
    EXPECT_FALSE(Engine::getAsecensionState(105));

    // The table has two upgrades, so index 2 is the first one past its end.
    for (int index : {-1, 2, 1000}) EXPECT_FALSE(engine.setUpgradeLevelUp(index));
}

TEST_F(HeroUpgradeTest, HeroStatesRevealTheNextHeroAndListUpgrades) {
    DataSet data = DataSet::standard();
    // The numbers after the parameter are the hero level an upgrade needs and the id of the
    // upgrade it depends on, 0 for none. So the second one waits for the first, while the third
    // depends on its level alone.
    data.upgrades = {upgradeJson(1, 2, "upgradeHeroPercent", "2,100", 10, 0),
                     upgradeJson(2, 2, "upgradeHeroPercent", "2,100", 25, 1),
                     upgradeJson(3, 2, "upgradeHeroPercent", "2,100", 50, 0)};
    Engine& engine = startGame(data);
    ASSERT_EQ(engine.getHeroInfos()->count(), 1u);

    // One level on hero 1 is enough to reveal hero 2 and unlock it in the same call.
    setNumber(hero(engine, 0), "level", 1);
    engine.changeHeroState();
    EXPECT_TRUE(engine.getHeroInfoUpdateState());
    ASSERT_EQ(engine.getHeroInfos()->count(), 2u);
    EXPECT_TRUE(flag(hero(engine, 1), "viewState"));
    EXPECT_TRUE(flag(hero(engine, 1), "unlockState"));
    EXPECT_NE(text(hero(engine, 1), "nextCost"), "0");  // recomputed when revealed
    vg::Dictionary* view = row(engine.getHeroInfos(), 1);
    EXPECT_EQ(text(view, "name"), "Hero2");
    EXPECT_TRUE(listed(view).empty());  // level 0: no upgrades listed
    EXPECT_NE(view, hero(engine, 1));    // a view row, not the record

    // An upgrade may be listed before its level is reached: at level 5 the first one, needing 10,
    // is shown. The second stays hidden until the first is owned, even at level 60. At level 20
    // the third, needing 50, is too far off, unless it is already owned.
    const struct {
        int level;
        std::vector<int> owned;
        std::vector<int> listed;
    } cases[] = {
        {5, {}, {0}},
        {60, {}, {0, 2}},
        {60, {0}, {0, 1, 2}},
        {20, {0}, {0, 1}},
        {20, {2}, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The cases share one engine, so ownership left by the previous case is cleared first.
        for (int i = 0; i < 3; ++i) setFlag(upgrade(engine, i), "owned", false);
        for (int i : c.owned) setFlag(upgrade(engine, i), "owned", true);
        setNumber(hero(engine, 1), "level", c.level);
        engine.changeHeroState();
        EXPECT_EQ(listed(row(engine.getHeroInfos(), 1)), c.listed);
    }

    // A listed upgrade is enabled at its level with the gold for it.
    for (int i = 0; i < 3; ++i) setFlag(upgrade(engine, i), "owned", false);
    setNumber(hero(engine, 1), "level", 10);
    // Gold equal to the cost is enough, and so is a level equal to the required one.
    engine.currentGold = big(text(upgrade(engine, 0), "cost"));
    engine.changeHeroState();
    EXPECT_TRUE(flag(upgrade(engine, 0), "enabled"));
    EXPECT_TRUE(engine.getHeroInfoUpdateState());
    // The update state describes the latest call only, so a repeat without changes turns it off
    // again.
    engine.changeHeroState();
    EXPECT_FALSE(engine.getHeroInfoUpdateState());  // nothing changed since
}

// Rows are snapshots: an unchanged hero keeps its row, a changed one gets a
// new row, and a row handed out earlier keeps what it showed.
TEST_F(HeroUpgradeTest, HeroRowsAreSnapshots) {
    Engine& engine = startGame();
    setNumber(hero(engine, 0), "level", 1);
    engine.changeHeroState();
    // The references keep the old list and its rows alive after the engine has replaced them;
    // plain pointers could dangle by the time they are compared.
    vg::RefPtr<vg::Array> before = engine.getHeroInfos();
    vg::RefPtr<vg::Dictionary> first = row(before.get(), 0);
    vg::RefPtr<vg::Dictionary> second = row(before.get(), 1);
    ASSERT_TRUE(first && second);

    engine.changeHeroState();
    EXPECT_NE(engine.getHeroInfos(), before.get());  // a new list each time
    EXPECT_EQ(row(engine.getHeroInfos(), 0), first.get());
    EXPECT_EQ(row(engine.getHeroInfos(), 1), second.get());

    // Gold for a level turns hero 2's button on, which is a visible change and so calls for a new
    // row. The old row must still say disabled.
    engine.currentGold = big(1e6);
    engine.changeHeroState();
    EXPECT_NE(row(engine.getHeroInfos(), 1), second.get());
    EXPECT_TRUE(flag(row(engine.getHeroInfos(), 1), "enabled"));
    EXPECT_FALSE(flag(second.get(), "enabled"));

    // No changeHeroState() follows here, so the purchase has to rebuild the row itself.
    engine.setHeroLevelUp(2, 0);
    EXPECT_EQ(number(row(engine.getHeroInfos(), 1), "level"), 1);
    EXPECT_EQ(number(second.get(), "level"), 0);
}

TEST_F(HeroUpgradeTest, UpgradeIndicesOutsideTheTableAreSkipped) {
    DataSet data = DataSet::standard();
    data.upgrades = {upgradeJson(1, 2, "upgradeHeroPercent", "2,100", 0)};
    Engine& engine = startGame(data);
    auto* indices = dynamic_cast<vg::Array*>(hero(engine, 1)->objectForKey("upgrades"));
    ASSERT_NE(indices, nullptr);
    // The bad indices go on both sides of the real index 0, so stopping at the first bad one
    // instead of skipping it would lose the valid upgrade.
    indices->insertObject(vg::Integer::create(-1), 0);
    indices->addObject(vg::Integer::create(5000));
    setFlag(upgrade(engine, 0), "owned", true);
    setFlag(hero(engine, 1), "viewState", true);
    setNumber(hero(engine, 1), "level", 10);
    engine.recalculate();
    engine.changeHeroState();
    // 5 x 10 doubled by the one upgrade.
    EXPECT_EQ(text(hero(engine, 1), "currentDPS"), "100");  // the one real upgrade counts
    EXPECT_EQ(listed(row(engine.getHeroInfos(), 1)), (std::vector<int>{0}));
    EXPECT_EQ(engine.getUpgradeInfoByIndex(-1), nullptr);
    EXPECT_EQ(digits(engine.calculateLevelUpCost(-5, 3)), "0");
    EXPECT_EQ(digits(engine.calculateNextDPSChange(-5, 3)), "0");
    // These two calls have no result to compare; they only have to return with an id that has no
    // hero.
    engine.calculateOneHeroData(-7);
    engine.setHeroMaxLevel(0);
    EXPECT_EQ(engine.setHeroLevelUp(40, 0), 0);
}

TEST_F(HeroUpgradeTest, UnboughtSpecialHeroesKeepTheirButtonsOn) {
    Engine& engine = startGame(DataSet::standard(28));
    for (std::size_t r = 0; r < engine.heroTable->count(); ++r) setFlag(hero(engine, r), "viewState", true);
    engine.recalculate();
    // With no gold, affordability cannot switch a button on. Hero 27 shows the ordinary result,
    // while hero 28 and the box hero stay enabled until they are owned.
    engine.currentGold = clickerNum{};
    engine.changeHeroState();
    ASSERT_EQ(engine.getHeroInfos()->count(), 29u);
    EXPECT_TRUE(flag(row(engine.getHeroInfos(), 27), "enabled"));  // hero 28
    EXPECT_TRUE(flag(row(engine.getHeroInfos(), 28), "enabled"));  // the box hero
    EXPECT_FALSE(flag(row(engine.getHeroInfos(), 26), "enabled"));
    // Ownership makes both heroes follow the ordinary rule, so the same empty purse now disables
    // them.
    engine.boxHeroOwned = true;
    engine.atlasHeroOwned = true;
    engine.changeHeroState();
    EXPECT_FALSE(flag(row(engine.getHeroInfos(), 27), "enabled"));
    EXPECT_FALSE(flag(row(engine.getHeroInfos(), 28), "enabled"));
}

TEST_F(HeroUpgradeTest, LevelHundredFiftyItemRaisesNormalHeroes) {
    DataSet data = DataSet::standard(3);
    data.upgrades = {upgradeJson(1, 2, "upgradeClickPercent", "100", 10, 0, "Powersurge"),
                     upgradeJson(106, 2, "upgradeHeroPercent", "2,100"),
                     upgradeJson(3, 999, "upgradeHeroPercent", "4,100")};
    Engine& engine = startGame(data);
    // Written straight into the record, so these 200 levels are not part of totalHeroLevels. The
    // total of 300 expected below comes only from raising heroes 1 and 2 from 0 to 150.
    setNumber(hero(engine, 2), "level", 200);
    // Offered while an ordinary hero is still below 150. Afterwards it must be off even though the
    // box hero remains at level 0.
    EXPECT_TRUE(engine.isVisibleAllHeroLevel150());

    engine.setAllHeroLevelTo150();
    EXPECT_EQ(number(hero(engine, 0), "level"), 150);
    EXPECT_EQ(number(hero(engine, 1), "level"), 150);
    EXPECT_EQ(number(hero(engine, 2), "level"), 200);  // already above
    EXPECT_EQ(number(hero(engine, 3), "level"), 0);    // the box hero stays out
    EXPECT_EQ(engine.totalHeroLevels, 300);
    EXPECT_TRUE(flag(hero(engine, 1), "viewState"));
    EXPECT_TRUE(flag(hero(engine, 1), "unlockState"));
    // Raising a hero also grants its upgrade and the skill named by it. The ascension entry
    // belongs to the same hero but stays unowned, which keeps upgradePurchased at 1.
    EXPECT_TRUE(flag(upgrade(engine, 0), "owned"));
    EXPECT_FALSE(flag(upgrade(engine, 1), "owned"));  // the ascension entry
    EXPECT_FALSE(flag(upgrade(engine, 2), "owned"));  // the box hero's
    EXPECT_EQ(engine.upgradePurchased, 1);
    EXPECT_TRUE(flag(row(engine.skillTable.get(), 1), "owned"));
    EXPECT_TRUE(engine.getHeroInfoUpdateState());
    EXPECT_FALSE(engine.isVisibleAllHeroLevel150());

    // A second use finds no hero to raise, so it must add no levels and report no change to the
    // list.
    engine.setAllHeroLevelTo150();
    EXPECT_FALSE(engine.getHeroInfoUpdateState());
    EXPECT_EQ(engine.totalHeroLevels, 300);
}
