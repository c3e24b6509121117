/*
 * Checks how gilds are earned from zones, put on heroes, moved between heroes and turned into
 * extra DPS, and how the box and atlas heroes are revealed and refreshed. The tests start an
 * engine on a small data set, write hero fields or engine members directly, call the engine and
 * read the outcome from hero records, recorded scene calls or log lines. Ids and rows differ: an
 * ordinary hero's row is its id minus one, while the box hero, id 999, sits in the last row.
 * Random draws are fed through randoms, which makes the moves predictable.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"

using namespace enginetest;

namespace {

class GildTest : public EngineTest {
protected:
    // Takes a table row, not a hero id: a gild given to hero 3 is read from row 2.
    static double gilds(Engine& engine, std::size_t rowIndex) { return number(hero(engine, rowIndex), "gilded"); }
};

}  // namespace

TEST_F(GildTest, EveryTenthZoneFromHundredAwardsOneTreasureGild) {
    Engine& engine = startGame();
    // All steps run on one engine, so each builds on the last. Zone 105 is no multiple of ten, and
    // zone 100 pays nothing on its later visits because gildedMaxLevel already stands at 100 and
    // then at 110.
    const struct {
        int zone;
        int count;
        int maxLevel;
    } steps[] = {{90, 0, 0}, {100, 1, 100}, {105, 1, 100}, {100, 1, 100}, {110, 2, 110}, {100, 2, 110}, {120, 3, 120}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.zone);
        engine.makeTreasureGilded(step.zone);
        EXPECT_EQ(engine.getTreasureGildedInfos(), step.count);
        EXPECT_EQ(engine.gildedMaxLevel, step.maxLevel);
    }
    // A direct addition raises the pending count from 3 to 5 and leaves the highest awarded zone
    // alone.
    engine.addTreasureGildedCount(2, 0);
    EXPECT_EQ(engine.getTreasureGildedInfos(), 5);
    EXPECT_EQ(engine.gildedMaxLevel, 120);
}

TEST_F(GildTest, CompletingZoneHundredAwardsTheGild) {
    Engine& engine = startGame();
    // The expected count of 1 covers the whole path, so building zone 100 and then completing it
    // must not award twice.
    for (int zone = 2; zone <= 100; ++zone) engine.makeZoneList(zone);
    engine.addZoneList(100);
    EXPECT_EQ(engine.getTreasureGildedInfos(), 1);
    EXPECT_EQ(engine.gildedMaxLevel, 100);
}

TEST_F(GildTest, AddingAGildUsesUpATreasureGildOnlyFromTheTreasureBox) {
    // Source 0 takes one pending treasure gild but does not go below zero; source 2 leaves both
    // pending ones. The hero receives its gild in all three cases, even with none pending.
    const struct {
        int source;
        int pending;
        int pendingAfter;
    } cases[] = {{0, 0, 0}, {0, 2, 1}, {2, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Engine& engine = startGame();
        engine.treasureGildedCount = c.pending;
        engine.setRandGilded(3, c.source);
        EXPECT_EQ(gilds(engine, 2), 1);
        EXPECT_EQ(engine.getTreasureGildedInfos(), c.pendingAfter);
    }
    Engine& engine = startGame();
    engine.treasureGildedCount = 1;
    engine.setRandGilded(77, 0);  // no such hero
    EXPECT_EQ(engine.getTreasureGildedInfos(), 1);
}

TEST_F(GildTest, GildedHeroDealsMoreOnceRecomputed) {
    Engine& engine = startGame();
    setNumber(hero(engine, 1), "level", 10);
    setFlag(hero(engine, 1), "viewState", true);
    setFlag(hero(engine, 1), "unlockState", true);
    engine.recalculate();
    EXPECT_EQ(digits(engine.heroDpsSum), "50");
    // Level 10 at a base DPS of 5 gives 50, and one gild adds half of that. No second
    // recalculate() follows, so setRandGilded itself has to refresh heroDpsSum.
    engine.setRandGilded(2, 2);
    EXPECT_EQ(digits(engine.heroDpsSum), "75");
}

TEST_F(GildTest, MovingAGildChargesSoulsAndPicksAnotherHero) {
    // The receiver is drawn from the rows after row 0, without the giver's. With six records and
    // the giver in row 2 the candidates are 1, 3, 4 and 5, so roll 1 gives row 3 and roll 3 gives
    // row 5. With a single candidate, roll 7 wraps round to it. Without a candidate, enough souls
    // or a gild to give, the move is refused and the receiver index is -1.
    const struct {
        const char* what;
        int heroCount;  // ordinary heroes; the box hero follows
        bool box;
        int giverId;
        int giverGilds;
        int souls;
        std::uint32_t roll;
        bool moved;
        int receiverRow;
    } cases[] = {
        {"fewer souls than asked", 5, true, 3, 1, 11, 0, false, -1},
        {"giver has no gild", 5, true, 3, 0, 5, 0, false, -1},
        {"from hero 3, first roll", 5, true, 3, 1, 5, 0, true, 1},
        {"from hero 3, roll past its row", 5, true, 3, 1, 5, 1, true, 3},
        {"from hero 3, last row", 5, true, 3, 1, 5, 3, true, 5},
        {"from hero 1", 5, true, 1, 1, 5, 4, true, 5},
        {"from the box hero, never back to it", 5, true, 999, 1, 5, 3, true, 4},
        {"two records, giver in row 1", 1, true, 999, 1, 5, 0, false, -1},
        {"two records, giver hero 1", 2, false, 1, 1, 5, 7, true, 1},
        {"one record", 1, false, 1, 1, 5, 0, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine& engine = startGame(DataSet::standard(c.heroCount, c.box));
        const int giverRow = c.giverId == 999 ? static_cast<int>(engine.heroTable->count()) - 1 : c.giverId - 1;
        setNumber(hero(engine, static_cast<std::size_t>(giverRow)), "gilded", c.giverGilds);
        engine.heroSouls = 10;
        const int soulsBefore = engine.heroSouls;
        randoms = {c.roll};
        EXPECT_EQ(engine.setOtherHeroGilded(c.giverId, c.souls), c.moved);
        EXPECT_EQ(engine.movedGildHeroIndex, c.receiverRow);
        // A refused move must charge nothing and leave the giver's gilds as they were.
        EXPECT_EQ(engine.heroSouls, c.moved ? soulsBefore - c.souls : soulsBefore);
        EXPECT_EQ(gilds(engine, static_cast<std::size_t>(giverRow)), c.moved ? c.giverGilds - 1 : c.giverGilds);
        if (c.moved) {
            EXPECT_EQ(gilds(engine, static_cast<std::size_t>(c.receiverRow)), 1);
            EXPECT_NE(c.receiverRow, giverRow);
            EXPECT_NE(c.receiverRow, 0);
        }
    }
}

TEST_F(GildTest, EveryRollOfAMoveLandsOnAnotherHero) {
    Engine& engine = startGame(DataSet::standard(5));
    // Zeroed after startGame so that only draws made by the moves count.
    dryDraws = 0;
    std::set<int> receivers;
    for (std::uint32_t roll = 0; roll < 12; ++roll) {
        // A successful move uses up the giver's gild and the one soul, so both are restored before
        // the next roll.
        setNumber(hero(engine, 5), "gilded", 1);
        engine.heroSouls = 1;
        randoms = {roll};
        ASSERT_TRUE(engine.setOtherHeroGilded(999, 1));
        receivers.insert(engine.movedGildHeroIndex);
    }
    // Row 0 and the giver's own row 5 must be missing.
    EXPECT_EQ(receivers, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(dryDraws, 0);  // one draw per move
}

TEST_F(GildTest, GildBonusCountsAncientAndRelic) {
    Engine& engine = startGame();
    EXPECT_EQ(engine.getGildedBonus(), 0);
    setAncient(engine, 25, 3);
    equipRelic({{7, 2.5}});
    // Ancient 25 gives 2 per level and the relic adds its 2.5: 3 x 2 + 2.5 = 8.5, reported as a
    // whole number.
    EXPECT_EQ(engine.getGildedBonus(), 8);
}

TEST_F(GildTest, SpecialHeroesAreFoundFromTheEnd) {
    Engine& engine = startGame(DataSet::standard(5));
    EXPECT_EQ(engine.getSpecialHeroData(999), hero(engine, 5));
    EXPECT_EQ(engine.getSpecialHeroData(3), hero(engine, 2));
    // An id that no record has falls back to row 0, so the caller gets hero 1's record instead of
    // null.
    EXPECT_EQ(engine.getSpecialHeroData(77), hero(engine, 0));
}

TEST_F(GildTest, BoughtItemsNameTheOwnedHeroes) {
    // Items 51 and 52 stand for the box hero, 53 for the atlas hero. Ids match as whole entries:
    // 151 and 510 contain 51 but must not count, while the first and last entries match without a
    // comma of their own.
    const struct {
        const char* items;
        bool box;
        bool atlas;
    } cases[] = {
        {"", false, false}, {"51", true, false}, {"1,52,3", true, false}, {"151,510", false, false}, {"14,53", false, true},
    };
    Engine& engine = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        engine.boughtItems = c.items;
        EXPECT_EQ(engine.CheckBoxHeroOwned(), c.box);
        EXPECT_EQ(engine.CheckIsItemId(",53,"), c.atlas);
    }
}

TEST_F(GildTest, BoxHeroShowsFromZoneFiftyOnce) {
    Engine& engine = startGame();
    vg::Dictionary* box = hero(engine, 5);
    engine.setCurrentLevel(49);
    EXPECT_FALSE(flag(box, "viewState"));
    EXPECT_TRUE(scene.alerts.empty());

    // Reaching the zone makes the hero visible but not unlocked, since it has not been bought.
    engine.setCurrentLevel(50);
    EXPECT_TRUE(flag(box, "viewState"));
    EXPECT_FALSE(flag(box, "unlockState"));
    EXPECT_EQ(scene.alerts, std::vector<std::string>{"The box hero is here"});
    EXPECT_EQ(scene.changedHeroIndex, -1);
    EXPECT_EQ(scene.count("UpdateGameInfosFromEngineData"), 1);
    EXPECT_EQ(scene.count("UpdateLeftPanel:false"), 1);
    EXPECT_NE(text(box, "nextCost"), "0");
    const vg::Array* views = engine.getHeroInfos();
    EXPECT_EQ(number(row(const_cast<vg::Array*>(views), views->count() - 1), "id"), 999);

    engine.setCurrentLevel(51);
    EXPECT_EQ(scene.alerts.size(), 1u);

    // Ownership must still unlock the hero although it was revealed earlier.
    engine.boxHeroOwned = true;
    engine.ShowBoxHero(false);
    EXPECT_TRUE(flag(box, "unlockState"));
}

TEST_F(GildTest, BoxHeroRevealWithoutAlertTellsNoOne) {
    Engine& engine = startGame();
    // Written directly, because setCurrentLevel would already reveal the hero, with its alert,
    // before ShowBoxHero(false) runs.
    engine.currentLevel = 60;
    engine.ShowBoxHero(false);
    EXPECT_TRUE(flag(hero(engine, 5), "viewState"));
    EXPECT_TRUE(scene.alerts.empty());
    EXPECT_EQ(scene.count("UpdateLeftPanel"), 0);
}

TEST_F(GildTest, NoBoxHeroInTheDataRevealsNothing) {
    Engine& engine = startGame(DataSet::standard(3, false));
    // Looking up a missing id yields row 0, so a reveal without a check would make hero 1 visible.
    // Its flag is cleared first so that this would show.
    setFlag(hero(engine, 0), "viewState", false);
    engine.setCurrentLevel(50);
    EXPECT_FALSE(flag(hero(engine, 0), "viewState"));
    EXPECT_TRUE(scene.alerts.empty());
}

TEST_F(GildTest, BoughtHeroRowsAreRefreshed) {
    Engine& engine = startGame(DataSet::standard(28));
    // With all heroes visible, list rows match table rows: hero 28 is row 27 and the box hero row
    // 28.
    for (std::size_t r = 0; r < engine.heroTable->count(); ++r) setFlag(hero(engine, r), "viewState", true);
    engine.recalculate();
    engine.changeHeroState();
    // The rows were built while both heroes were unowned. Once ownership is set, the two calls
    // below must replace them with disabled ones, and no changeHeroState() helps them.
    engine.boxHeroOwned = true;
    engine.atlasHeroOwned = true;
    logLines.clear();
    engine.ChangeBoxHeroState();
    engine.ChangeAtlasHeroState();
    EXPECT_FALSE(flag(row(engine.getHeroInfos(), 28), "enabled"));
    EXPECT_FALSE(flag(row(engine.getHeroInfos(), 27), "enabled"));
    EXPECT_TRUE(flag(hero(engine, 28), "unlockState"));
    EXPECT_TRUE(logLines.empty());

    // With other heroes in those places the rows are left alone.
    Engine& small = startGame(DataSet::standard(3, false));
    logLines.clear();
    small.ChangeBoxHeroState();
    small.ChangeAtlasHeroState();
    EXPECT_EQ(logLines, (std::vector<std::string>{"the boxheroid is error", "the AtlasHeroid is error"}));
}
