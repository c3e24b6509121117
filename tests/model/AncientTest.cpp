/*
 * Checks the life of the ancients: what they cost, how four of them are offered, summoned and
 * levelled, and how a respec returns their souls. A game starts from generated data and a summon
 * table, with its first choice already drawn. Candidates wait in ancientViewList and move from
 * there into ancientCells, the current offer; accepting one makes its table row owned and advances
 * summonNumber, which picks the next cost row. Tests steer the draws through the randoms queue and
 * follow recalculations through the calls the scene records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"
#include "platform/system/UserDefault.h"

using namespace enginetest;

namespace {

// Builds one ancient row as JSON text. The showView key is written only for a hidden ancient, so
// the other rows also exercise its default. A maxLevel of 0 means no limit.
std::string ancientJson(int id, const std::string& effect, double rewardParams, int maxLevel, bool showView = true) {
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"An" + std::to_string(id) + "\",\"effectDescription\":\"" +
           effect + "\",\"flavorText\":\"f\",\"rewardParams\":" + std::to_string(rewardParams) +
           ",\"fileName\":\"an\",\"maxLevel\":" + std::to_string(maxLevel) +
           (showView ? "" : ",\"showView\":0") + "}";
}

// Summon n (1 .. rows) costs 10 n souls to summon and n to reroll.
std::string summonTable(int rows = 10) {
    // With the default ten rows, summon 3 costs 30 souls and its reroll 3. Different costs in each
    // row make a lookup in the wrong row visible.
    std::vector<std::string> entries;
    for (int n = 1; n <= rows; ++n) {
        entries.push_back("{\"ancient\":" + std::to_string(n) + ",\"unlockCost\":" + std::to_string(10 * n) +
                          ",\"rerollCost\":" + std::to_string(n) + "}");
    }
    return R"({"saveTime":60,"savelocalTime":10,"tables":[)" + joined(entries) + "]}";
}

// The shipped layout: 31 ancients, the last three sold for diamonds and
// hidden until bought. Ancient 12 stops at level 3; 13 has a negative maximum.
DataSet ancientData(int count = 31) {
    // Ids run from 1 without gaps, so an ancient's row is its id minus 1. A smaller count cuts the
    // list from the end, which leaves out the hidden ancients first.
    DataSet data = DataSet::standard();
    data.ancients.clear();
    for (int id = 1; id <= count; ++id) {
        const int maxLevel = id == 12 ? 3 : id == 13 ? -1 : 0;
        data.ancients.push_back(ancientJson(id, "% power", 5, maxLevel, id < 29));
    }
    return data;
}

// Reads the ids in list order, so a comparison also checks the order. A null list gives an empty
// vector.
std::vector<int> ids(vg::Array* list) {
    std::vector<int> out;
    for (std::size_t i = 0; list && i < list->count(); ++i) out.push_back(static_cast<int>(number(row(list, i), "id")));
    return out;
}

class AncientTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CurrentLanguage::getInstance()->readLanguageJson(vg::JsonConverter::dictionaryFrom(
            R"({"chdata":{"Engine_cpp_1":"Next level costs %d hero souls: %s%c"}})"));
        // The notation setting is shared by the whole process. It is fixed here for the expected
        // texts and put back in TearDown, also for the test that switches it in a loop.
        auto& settings = vg::UserDefault::getInstance();
        savedNotation = settings.getBoolForKey("UseScientNotation", false);
        settings.setBoolForKey("UseScientNotation", false);
    }
    void TearDown() override {
        vg::UserDefault::getInstance().setBoolForKey("UseScientNotation", savedNotation);
        EngineTest::TearDown();
    }

    // A new game with its first summon choice drawn, as a new account gets it.
    Engine& ancientGame(const DataSet& data = ancientData(), const std::string& table = summonTable()) {
        // The files must be in place before init reads them. The candidate list is built next,
        // because the choice is drawn out of it. The recorded scene calls are cleared last, so a
        // test counts only the calls it causes itself.
        writeFiles(data, table);
        Engine& engine = makeEngine();
        EXPECT_TRUE(engine.init()) << engine.lastLoadError();
        engine.makeAncientViewData();
        engine.ReUpdateAncientCellData();
        scene.calls.clear();
        return engine;
    }

    // Looks the row up by position, which holds only while ids are the row numbers counted from 1.
    // The table is read anew on each call, so the helper still works after a respec has replaced
    // the rows.
    static vg::Dictionary* ancient(Engine& engine, int id) { return row(engine.ancientTable.get(), id - 1); }

    bool savedNotation = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// Costs

TEST_F(AncientTest, LevelCostOfEveryKindOfAncient) {
    // The cost is that of reaching the given level. Ancient 1 follows level^1.5 rounded up, so
    // level 4 costs 4^1.5 = 8 and ancient 28 at level 2 costs 3 (2.83). Ancient 2 costs the level
    // itself, 14 a flat 1, and 19 ten per level. Ids outside the table, 0 and 40, cost 0, and so
    // does level 0.
    const struct {
        int id, level, cost;
    } cases[] = {
        {1, 4, 8},   {28, 2, 3},  {5, 1, 1},   {14, 50, 1}, {18, 4, 2}, {18, 3, 1}, {19, 3, 30},
        {31, 3, 35}, {2, 7, 7},   {30, 9, 9},  {40, 3, 0},  {0, 3, 0},  {1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.level));
        EXPECT_EQ(Engine::currentLevelCost(c.id, c.level), c.cost);
    }
    // Far levels saturate instead of wrapping around.
    EXPECT_EQ(Engine::currentLevelCost(1, 2000000), INT_MAX);
    // Ten times INT_MAX does not fit an int, so the result is held at INT_MAX. A wrapped, negative
    // cost would look affordable for any number of souls.
    EXPECT_EQ(Engine::currentLevelCost(19, INT_MAX), INT_MAX);
}

TEST_F(AncientTest, LevelCostSumStopsAtTheMaximum) {
    // The arguments are the id, the maximum level, the current level and the number of levels
    // wanted. From level 8 with a maximum of 10 only levels 9 and 10 can be bought, although 100
    // are asked for.
    EXPECT_EQ(Engine::calculateAncientLevelCost(2, 10, 8, 100), 9 + 10);
    EXPECT_EQ(Engine::calculateAncientLevelCost(2, 10, 10, 100), 0);
    // A maximum of 0 does not stop the sum: three levels from level 1 cost 2 + 3 + 4 = 9.
    EXPECT_EQ(Engine::calculateAncientLevelCost(2, 0, 1, 3), 2 + 3 + 4);
    EXPECT_EQ(Engine::calculateAncientLevelCost(14, 0, 5, 100), 100);
    EXPECT_EQ(Engine::calculateAncientLevelCost(2, 0, 1, 0), 0);
    // Near INT_MAX both the single costs and the level counter could overflow. The sum has to
    // saturate and the loop still has to end.
    EXPECT_EQ(Engine::calculateAncientLevelCost(19, 0, INT_MAX - 10, 100), INT_MAX);
}

// ---------------------------------------------------------------------------
// Summon

TEST_F(AncientTest, SummonOwnsTheAncientAndTakesTheCost) {
    Engine& engine = ancientGame();
    // Enough for the first summons at 10, 20 and 30 souls. The tests below set heroSouls directly,
    // so a cost shows as a plain difference.
    engine.heroSouls = 100;
    ASSERT_TRUE(engine.setAcceptAncient(5));
    vg::Dictionary* five = ancient(engine, 5);
    EXPECT_TRUE(flag(five, "owned"));
    EXPECT_EQ(number(five, "level"), 1);
    EXPECT_EQ(number(five, "order"), 1);
    EXPECT_EQ(number(five, "nextCost"), 3);  // ceil(2^1.5)
    // The sum for the next hundred levels starts from level 1, the level a summoned ancient has at
    // once.
    EXPECT_EQ(number(five, "next100Cost"), Engine::calculateAncientLevelCost(5, 0, 1, 100));
    EXPECT_EQ(engine.summonNumber, 2);
    EXPECT_EQ(engine.heroSouls, 90);

    // The second summon costs the second row; the summoned are no candidates.
    ASSERT_TRUE(engine.setAcceptAncient(15));
    EXPECT_EQ(engine.heroSouls, 70);
    EXPECT_EQ(number(ancient(engine, 15), "order"), 2);
    // Both lists have to be searched, because an unowned ancient is either on offer or still
    // waiting in the view list.
    for (vg::Array* list : {engine.ancientViewList.get(), engine.ancientCells.get()}) {
        for (int id : ids(list)) {
            EXPECT_NE(id, 5);
            EXPECT_NE(id, 15);
        }
    }
    EXPECT_EQ(engine.ancientCells->count(), 4u);
    EXPECT_EQ(engine.getBossKillTime(0), 35);  // ancient 14 (id 15) adds 5 s
    // Each unspent soul counts 10 % towards the bonus: 70 x 10 = 700.
    EXPECT_EQ(engine.getHistoryBonus(), 700);
}

TEST_F(AncientTest, SummonRecalculatesWhatTheAncientChanges) {
    Engine& engine = ancientGame();
    engine.heroSouls = 100;
    ASSERT_TRUE(engine.setAcceptAncient(14));  // ancient 13: +11 % DPS
    // The souls are counted after the cost is taken: 100 - 10 = 90 give 9.0, and level 1 of the
    // ancient gives 0.11. With the base of 1 the multiplier is 10.11.
    EXPECT_NEAR(engine.globalDpsMultiplier, 1.0 + 0.11 * 1 + 0.1 * 90, 1e-9);
    ASSERT_TRUE(engine.setAcceptAncient(19));  // ancient 18: one monster fewer per zone
    EXPECT_EQ(engine.getMonsterCount(11), 9);
    EXPECT_GT(scene.count("debugTimeStart:changeHeroState"), 0);
}

TEST_F(AncientTest, SummonIsRefusedWhenTheSoulsDoNotCoverIt) {
    Engine& engine = ancientGame();
    engine.heroSouls = 9;  // the first summon costs 10
    // Kept to show that a refused summon neither redraws nor reorders the offer.
    const std::vector<int> offered = ids(engine.ancientCells.get());
    EXPECT_FALSE(engine.setAcceptAncient(offered.front()));
    EXPECT_FALSE(flag(ancient(engine, offered.front()), "owned"));
    EXPECT_EQ(engine.heroSouls, 9);
    EXPECT_EQ(engine.summonNumber, 1);
    EXPECT_EQ(ids(engine.ancientCells.get()), offered);

    // An unknown id costs nothing either.
    engine.heroSouls = 50;
    // 77 has no row in a table of 31. The refusal has to come before the cost of 10 is taken and
    // before summonNumber moves on.
    EXPECT_FALSE(engine.setAcceptAncient(77));
    EXPECT_EQ(engine.heroSouls, 50);
    EXPECT_EQ(engine.summonNumber, 1);
}

TEST_F(AncientTest, SummonCostRowsAreReadOnlyInsideTheTable) {
    Engine& engine = ancientGame();
    engine.heroSouls = 5;
    // 11 is the first number past the ten rows, and 0 and -3 lie before the first one. Each must
    // show a cost of 0 and read no row outside the table.
    for (int summon : {11, 40, 0, -3}) {
        SCOPED_TRACE(summon);
        engine.summonNumber = summon;
        vg::Array* cells = engine.getAncientCellData(false);
        ASSERT_EQ(cells->count(), 4u);
        EXPECT_EQ(number(row(cells, 0), "unlockCost"), 0);
        EXPECT_EQ(number(row(cells, 0), "rerollCost"), 0);
    }
    // Past the last row a summon is free.
    engine.summonNumber = 11;
    EXPECT_TRUE(engine.setAcceptAncient(ids(engine.ancientCells.get()).front()));
    EXPECT_EQ(engine.heroSouls, 5);
}

// ---------------------------------------------------------------------------
// The summon choice

TEST_F(AncientTest, ChoiceDrawsFourCandidatesOutOfTheList) {
    Engine& engine = ancientGame();
    // The four offered ancients have left the view list, so the two lists together make up the 28
    // visible ones: 4 + 24.
    EXPECT_EQ(engine.ancientCells->count() + engine.ancientViewList->count(), 28u);  // 29-31 hidden
    randoms = {0, 5, 100 + 2, 0};
    // Refills the list to all 28 first. The choice drawn by ancientGame had taken four out, and
    // the indexes queued above count on the full list.
    engine.makeAncientViewData();
    engine.makeAncientCellData();
    // From 28: index 0 (1), 5 of 27 (7), 102 mod 26 = 24 (27), 0 of 25 (2).
    EXPECT_EQ(ids(engine.ancientCells.get()), (std::vector<int>{1, 7, 27, 2}));
    // Each draw takes its ancient out of the list, which is why the modulus falls from 28 to 25
    // over the four draws and 24 are left.
    EXPECT_EQ(engine.ancientViewList->count(), 24u);
    for (int id : ids(engine.ancientViewList.get())) {
        EXPECT_TRUE(id != 1 && id != 7 && id != 27 && id != 2) << id;
    }
}

TEST_F(AncientTest, ChoiceNeverHoldsAnAncientTwice) {
    Engine& engine = ancientGame();
    // A list that names some ancients twice still gives distinct offers,
    // however the draws fall.
    engine.ancientViewList->removeAllObjects();
    for (int id : {1, 1, 2, 2, 3, 3}) engine.ancientViewList->addObject(ancient(engine, id));
    randoms = {0, 0, 0, 0, 0, 0, 0, 0};
    // Drawing index 0 each time meets 1, 1, 2, 2, 3, 3. The repeats are dropped, so the offer ends
    // with three ancients rather than a repeated fourth.
    engine.makeAncientCellData();
    EXPECT_EQ(ids(engine.ancientCells.get()), (std::vector<int>{1, 2, 3}));

    engine.ancientViewList->removeAllObjects();
    for (int id : {4, 4, 5}) engine.ancientViewList->addObject(ancient(engine, id));
    // The second way to fill the choice has to drop repeats as well: 4, 4, 5 gives two offers.
    engine.ReUpdateAncientCellData();
    EXPECT_EQ(ids(engine.ancientCells.get()), (std::vector<int>{4, 5}));
}

TEST_F(AncientTest, RedrawEndsWhenFewerThanFourCandidatesRemain) {
    // Three ancients in all: the choice holds the three and drawing stops.
    Engine& engine = ancientGame(ancientData(3));
    EXPECT_EQ(ids(engine.ancientCells.get()), (std::vector<int>{1, 2, 3}));
    // All three are already on offer and no fourth exists. A draw that kept going until it had
    // four would hang here.
    engine.makeAncientCellData();
    EXPECT_EQ(ids(engine.ancientCells.get()), (std::vector<int>{1, 2, 3}));

    // Five ancients, two summoned: the three left are offered.
    Engine& five = ancientGame(ancientData(5));
    five.heroSouls = 1000;
    ASSERT_TRUE(five.setAcceptAncient(2));
    ASSERT_TRUE(five.setAcceptAncient(4));
    // With 2 and 4 owned, only 1, 3 and 5 can be offered, so the choice is shorter than four.
    EXPECT_EQ(ids(five.ancientCells.get()), (std::vector<int>{1, 3, 5}));
    five.makeAncientCellData();
    EXPECT_EQ(five.ancientCells->count(), 3u);
}

TEST_F(AncientTest, FewCandidatesAreCopiedThenTopUpFromTheRebuiltList) {
    Engine& engine = ancientGame();
    engine.ancientViewList->removeAllObjects();
    for (int id : {8, 9}) engine.ancientViewList->addObject(ancient(engine, id));
    // These two draws serve the top-up only. 8 and 9 are copied without drawing; then index 0 of
    // the rebuilt list gives 1, and index 0 again gives 2, since 1 has been taken out.
    randoms = {0, 0};
    engine.makeAncientCellData();
    // 8 and 9 first, then the rebuilt list's first two not offered yet.
    EXPECT_EQ(ids(engine.ancientCells.get()), (std::vector<int>{8, 9, 1, 2}));
}

TEST_F(AncientTest, RerollDrawsANewChoiceForItsCost) {
    Engine& engine = ancientGame();
    engine.heroSouls = 10;
    // The row of the current summon sets the price. The summon itself would cost 30, more than the
    // 10 souls here, but a reroll needs only its own 3.
    engine.summonNumber = 3;  // reroll cost 3
    randoms = {0, 0, 0, 0};
    EXPECT_TRUE(engine.setRerollAncient());
    EXPECT_EQ(engine.heroSouls, 7);
    EXPECT_EQ(engine.ancientCells->count(), 4u);
    EXPECT_EQ(scene.count("debugTimeStart:recalculate"), 1);
}

TEST_F(AncientTest, RerollIsRefusedWithoutSoulsOrWithFourAncientsLeft) {
    Engine& engine = ancientGame();
    engine.heroSouls = 2;
    engine.summonNumber = 3;
    const std::vector<int> offered = ids(engine.ancientCells.get());
    EXPECT_FALSE(engine.setRerollAncient());
    EXPECT_EQ(engine.heroSouls, 2);
    EXPECT_EQ(ids(engine.ancientCells.get()), offered);

    // Four unowned ancients of the whole table (the hidden ones count too).
    engine.heroSouls = 1000;
    // Leaves 28 to 31 unowned. 29 to 31 are hidden, but they count, so exactly four remain and the
    // reroll is refused.
    for (int id = 1; id <= 27; ++id) setFlag(ancient(engine, id), "owned", true);
    EXPECT_FALSE(engine.setRerollAncient());
    EXPECT_EQ(engine.heroSouls, 1000);
    // A fifth unowned ancient lifts the limit. summonNumber is still 3, so the reroll takes 3 of
    // the 1000 souls.
    setFlag(ancient(engine, 27), "owned", false);
    EXPECT_TRUE(engine.setRerollAncient());
    EXPECT_EQ(engine.heroSouls, 997);
}

TEST_F(AncientTest, ChoiceIsRestoredFromTheSavedText) {
    Engine& engine = ancientGame();
    engine.makeAncientViewData();
    // 3, 7 and 12 by the text (99 is none); then view index 2 (3, already
    // offered: dropped) and index 0 (1) fill the fourth place.
    randoms = {2, 0};
    // The empty field between the two commas and the id without a row are skipped, so three of the
    // five fields give an offer.
    engine.makeAncientCellDataByStr("3,7,,12,99");
    EXPECT_EQ(ids(engine.ancientCells.get()), (std::vector<int>{3, 7, 12, 1}));
    const std::vector<int> left = ids(engine.ancientViewList.get());
    // Only drawn entries leave the view list: 3 and 1 were drawn, so 28 - 2 = 26. The ancients
    // restored from the text, 7 and 12, are still in it.
    EXPECT_EQ(left.size(), 26u);
    EXPECT_EQ(std::count(left.begin(), left.end(), 3), 0);

    // An empty text draws anew; an empty list restores nothing.
    engine.makeAncientViewData();
    engine.makeAncientCellDataByStr("");
    EXPECT_EQ(engine.ancientCells->count(), 4u);
    // With no candidates at all the ids in the text are not used either, and the offer ends empty.
    engine.ancientViewList->removeAllObjects();
    engine.makeAncientCellDataByStr("3,7");
    EXPECT_EQ(engine.ancientCells->count(), 0u);
}

TEST_F(AncientTest, BoughtOfflineAncientIsRotatedIntoTheChoice) {
    Engine& engine = ancientGame();
    const std::vector<int> before = ids(engine.ancientCells.get());
    // The ids 0, 32 and -1 have no row. They come before the count is taken, and the later
    // comparison relies on the count, so only the effect of 30 is measured.
    for (int id : {0, 32, -1}) engine.addAncientViewData(id);  // outside the table
    const std::size_t listed = engine.ancientViewList->count();
    engine.addAncientViewData(30);
    engine.addAncientViewData(30);  // listed once
    EXPECT_TRUE(flag(ancient(engine, 30), "showView"));
    EXPECT_EQ(engine.ancientViewList->count(), listed + 1);

    // The draw picks the offer to give way, here the first. It goes back to the end of the view
    // list, the other three move up, and 30 takes the last place.
    randoms = {0};
    vg::Array* cells = engine.getAncientCellData(true);
    EXPECT_EQ(ids(cells), (std::vector<int>{before[1], before[2], before[3], 30}));
    EXPECT_EQ(ids(engine.ancientViewList.get()).back(), before[0]);
    // Offered already: no second rotation.
    engine.getAncientCellData(true);
    EXPECT_EQ(ids(cells).back(), 30);
    // -1 means that no added ancient is waiting to be rotated in any more.
    EXPECT_EQ(engine.getNewAncientCellDataIdx(), -1);
}

TEST_F(AncientTest, ChoiceTextsAndCosts) {
    DataSet data = ancientData();
    // Position 5 holds id 6. Its own effect text makes the sentence of this ancient differ from
    // that of its neighbours.
    data.ancients[5] = ancientJson(6, "% gold", 5, 0);
    Engine& engine = ancientGame(data);
    engine.summonNumber = 2;
    // The drawn offer is replaced by two chosen ancients, so the texts can be compared without
    // steering the draw.
    engine.ancientCells->removeAllObjects();
    engine.ancientCells->addObject(ancient(engine, 6));
    engine.ancientCells->addObject(ancient(engine, 10));
    vg::Array* cells = engine.getAncientCellData(false);
    vg::Dictionary* six = row(cells, 0);
    // Row 2 of the summon table gives both costs: 10 x 2 to summon and 2 to reroll.
    EXPECT_EQ(number(six, "unlockCost"), 20);
    EXPECT_EQ(number(six, "rerollCost"), 2);
    EXPECT_EQ(text(six, "currentDescription"), "+5% gold");
    // The language format takes the cost, the effect text and a single character: level 2 costs 2
    // souls and gives 2 x 5 = 10, followed by the percent sign.
    EXPECT_EQ(text(six, "fourDescription"), "Next level costs 2 hero souls: +10%");
    // Id 10 is a chance with two decimals.
    EXPECT_EQ(text(row(cells, 1), "currentDescription"), "5.00% power");

    // The texts are the data's: a directive in them prints as it is, and a
    // broken format does not reach past its arguments.
    setText(ancient(engine, 6), "effectDescription", "%s%n gold");
    CurrentLanguage::getInstance()->readLanguageJson(
        vg::JsonConverter::dictionaryFrom(R"({"chdata":{"Engine_cpp_1":"%d %s %c %s %n"}})"));
    engine.getAncientCellData(false);
    EXPECT_EQ(text(six, "currentDescription"), "+5%s%n gold");
    // The first three directives use up the cost, the effect and the percent character. The %s and
    // %n after them have no argument and print as <?>.
    EXPECT_EQ(text(six, "fourDescription"), "2 +10 % <?> <?>");
}

TEST_F(AncientTest, DescriptionsFollowTheEffectAndTheNotation) {
    Engine& engine = ancientGame();
    // Ancients 4, 2 and 29 follow their own scale, so their rewardParams of 0 or 9 must not show
    // in the text. The others multiply: 4 levels x 5 = 20, and 10 x 100000 = 1e6, which is where
    // the two notations part.
    const struct {
        int id, level;
        double rewardParams;
        const char* plain;
        const char* scientific;
    } cases[] = {
        {4, 3, 0, "+1,000", "+1000"},             // start gold of level 3
        {4, 11, 0, "+0", "+0"},                   // none past level 10
        {2, 1, 9, "+25", "+25"},                  // the stepped idle scale
        {29, 10, 9, "+249", "+249"},
        {6, 4, 5, "+20", "+20"},                  // per level
        {6, 10, 100000, "+1,000 K", "+1e6"},
        {6, 2, -5, "-10", "-10"},
        {10, 3, 0.25, "0.75", "0.75"},
        {27, 2, 0.01, "0.02", "0.02"},
    };
    auto& settings = vg::UserDefault::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The texts depend on the setting at the time of the call, so each case sets both values
        // instead of relying on the one left by the case before.
        settings.setBoolForKey("UseScientNotation", false);
        EXPECT_EQ(engine.makeAncientDescription(c.id, c.level, c.rewardParams), c.plain);
        settings.setBoolForKey("UseScientNotation", true);
        EXPECT_EQ(engine.makeAncientDescription(c.id, c.level, c.rewardParams), c.scientific);
    }
}

// ---------------------------------------------------------------------------
// Level-ups

TEST_F(AncientTest, LevelUpBuysOnlyTheLevelsTheSoulsPayFor) {
    Engine& engine = ancientGame();
    engine.heroSouls = 10;
    ASSERT_TRUE(engine.setAcceptAncient(2));
    // Five levels are asked for, but 3 souls pay only for level 2, which costs 2. The 1 soul left
    // does not cover the 3 for the next level.
    engine.heroSouls = 3;
    engine.setAncientLevelUp(2, 5);  // level 2 costs 2, level 3 another 3
    vg::Dictionary* two = ancient(engine, 2);
    EXPECT_EQ(number(two, "level"), 2);
    EXPECT_EQ(engine.heroSouls, 1);
    EXPECT_EQ(number(two, "nextCost"), 3);
    EXPECT_EQ(number(two, "next100Cost"), Engine::calculateAncientLevelCost(2, 0, 2, 100));

    // Not one level affordable: nothing changes.
    const Engine::AncientUpLevel none = engine.getAncientUpLevel(two, 5);
    EXPECT_EQ(none.level, 2);
    EXPECT_EQ(none.cost, 0);
    engine.setAncientLevelUp(2, 5);
    EXPECT_EQ(number(two, "level"), 2);
    EXPECT_EQ(engine.heroSouls, 1);
}

TEST_F(AncientTest, LevelUpNeverPassesTheMaximum) {
    Engine& engine = ancientGame();
    engine.heroSouls = 1000;
    ASSERT_TRUE(engine.setAcceptAncient(12));
    scene.calls.clear();
    // Ten levels are asked for, but the maximum is 3. The summon cost 10 and gave level 1, so
    // levels 2 and 3 take 2 + 3 from the 990 souls that were left.
    engine.setAncientLevelUp(12, 10);
    EXPECT_EQ(number(ancient(engine, 12), "level"), 3);
    EXPECT_EQ(engine.heroSouls, 990 - 2 - 3);
    // At the maximum there is no further level to pay for, so the sum for the next hundred is 0.
    EXPECT_EQ(number(ancient(engine, 12), "next100Cost"), 0);
    // With a maximum the recalculation runs at once.
    EXPECT_EQ(scene.count("StartUpdateAncientLevelUp"), 0);
    EXPECT_EQ(scene.count("debugTimeStart:recalculate"), 1);
}

TEST_F(AncientTest, LevelUpRecalculationIsLeftToTheScene) {
    Engine& engine = ancientGame();
    engine.heroSouls = 1000;
    ASSERT_TRUE(engine.setAcceptAncient(15));  // ancient 14: boss time
    scene.calls.clear();
    engine.setAncientLevelUp(15, 1);
    EXPECT_EQ(number(ancient(engine, 15), "level"), 2);
    // Each level of ancient 14 adds 5 seconds: 35 at level 1 and 40 at level 2. The value is
    // current before the scene has run the postponed recalculation.
    EXPECT_EQ(engine.getBossKillTime(0), 40);  // refreshed at once
    EXPECT_EQ(scene.count("StartUpdateAncientLevelUp"), 1);
    EXPECT_EQ(scene.count("debugTimeStart:recalculate"), 0);
    // Stands in for the scene's own call when its scheduled update is due. The full recalculation
    // happens here, once.
    engine.updateAncientLevelUp();
    EXPECT_EQ(scene.count("debugTimeStart:recalculate"), 1);

    // A scene that schedules nothing gets it at once, and so does -1.
    scene.schedulesAncientUpdate = false;
    scene.calls.clear();
    engine.setAncientLevelUp(15, 1);
    EXPECT_EQ(scene.count("debugTimeStart:recalculate"), 1);
    scene.schedulesAncientUpdate = true;
    scene.calls.clear();
    const int souls = engine.heroSouls;
    // The id -1 buys nothing. It only asks for the recalculation, at once and without scheduling
    // it, even though the scene accepts scheduled updates again.
    engine.setAncientLevelUp(-1, 1);
    EXPECT_EQ(scene.count("StartUpdateAncientLevelUp"), 0);
    EXPECT_EQ(scene.count("debugTimeStart:recalculate"), 1);
    EXPECT_EQ(engine.heroSouls, souls);

    // An ancient not summoned has no levels to buy.
    engine.setAncientLevelUp(16, 5);
    EXPECT_EQ(number(ancient(engine, 16), "level"), 0);
    EXPECT_EQ(engine.heroSouls, souls);
}

// ---------------------------------------------------------------------------
// The ancients panel

TEST_F(AncientTest, OwnedAncientsComeInSummonOrderWithTheirStates) {
    Engine& engine = ancientGame();
    engine.heroSouls = 1000;
    // Summoned out of id order on purpose: the list must follow the order of summoning and not the
    // table.
    for (int id : {12, 3, 13}) ASSERT_TRUE(engine.setAcceptAncient(id));
    // Five levels are asked for and two are bought, which takes ancient 12 to its maximum of 3.
    engine.setAncientLevelUp(12, 5);
    // One soul is less than the 2 that level 2 of ancient 3 costs, so its level-up state must be
    // off.
    engine.heroSouls = 1;

    vg::RefPtr<vg::Array> infos = engine.getAncientInfos();
    EXPECT_EQ(ids(infos.get()), (std::vector<int>{12, 3, 13}));
    vg::Dictionary* atMaximum = row(infos.get(), 0);
    EXPECT_FALSE(flag(atMaximum, "levelUpState"));
    EXPECT_TRUE(flag(atMaximum, "maxLevelState"));
    // Three levels at 5 each. At the maximum the next description is present but empty.
    EXPECT_EQ(text(atMaximum, "currentDescription"), "+15% power");
    EXPECT_EQ(text(atMaximum, "nextDescription"), "");

    vg::Dictionary* three = row(infos.get(), 1);
    EXPECT_FALSE(flag(three, "levelUpState"));  // next level costs 2
    EXPECT_FALSE(flag(three, "maxLevelState"));
    // Ancient 3 ignores its rewardParams of 5 and follows the stepped idle scale: 25 at level 1
    // and 50 at level 2.
    EXPECT_EQ(text(three, "currentDescription"), "+25% power");
    EXPECT_EQ(text(three, "nextDescription"), "+50% power");
    engine.heroSouls = 2;
    // The states are worked out when the list is asked for, so the changed souls show only in a
    // new list and not in infos.
    EXPECT_TRUE(flag(row(engine.getAncientInfos().get(), 1), "levelUpState"));

    // A negative maximum writes no next description.
    EXPECT_EQ(row(infos.get(), 2)->objectForKey("nextDescription"), nullptr);
}

// ---------------------------------------------------------------------------
// Respec

TEST_F(AncientTest, RespecReturnsTheSoulsSpent) {
    Engine& engine = ancientGame();
    engine.heroSouls = 1000;
    ASSERT_TRUE(engine.setAcceptAncient(1));  // 10
    ASSERT_TRUE(engine.setAcceptAncient(2));  // 20
    engine.setAncientLevelUp(1, 3);           // 3 + 6 + 8
    engine.setAncientLevelUp(2, 1);           // 2
    const int spent = 10 + 20 + 3 + 6 + 8 + 2;
    EXPECT_EQ(engine.heroSouls, 1000 - spent);
    // The refund covers the summon costs as well as the levels: 30 for the two summons and 19 for
    // the levels make 49.
    EXPECT_EQ(engine.getRespecHeroSouls(), spent);

    // From the fourth respec on, a quarter is kept back.
    engine.respacCount = 3;
    EXPECT_EQ(engine.getRespecHeroSouls(), 36);  // floor(49 x 0.75)
    // The withheld part is what is left after rounding the refund down, 49 - 36 = 13, so the two
    // parts add up to the souls spent.
    EXPECT_EQ(engine.respecWithheldSouls, 13);
}

TEST_F(AncientTest, RespecStartsTheAncientsOverWithOneRowEach) {
    Engine& engine = ancientGame();
    engine.heroSouls = 1000;
    // Makes the hidden ancient visible before it is summoned. This mark has to survive the respec,
    // while its level and ownership do not.
    engine.addAncientViewData(29);  // bought for diamonds
    ASSERT_TRUE(engine.setAcceptAncient(29));
    engine.setAncientLevelUp(29, 4);
    ASSERT_TRUE(engine.setAcceptAncient(4));
    engine.idleState = true;
    const int souls = engine.heroSouls;
    const int refund = engine.getRespecHeroSouls();

    ASSERT_TRUE(engine.setRespec(refund));
    // The rows are read again from the data. They have to replace the old ones; appending them
    // would leave 62.
    EXPECT_EQ(engine.ancientTable->count(), 31u);
    EXPECT_EQ(engine.heroSouls, souls + refund);
    // No respec was done before, so the full refund brings the souls back to the starting 1000.
    EXPECT_EQ(engine.heroSouls, 1000);
    EXPECT_EQ(engine.summonNumber, 1);
    EXPECT_EQ(engine.respacCount, 1);
    EXPECT_FALSE(engine.idleState);
    for (int id = 1; id <= 31; ++id) {
        EXPECT_FALSE(flag(ancient(engine, id), "owned")) << id;
        EXPECT_EQ(number(ancient(engine, id), "level"), 0) << id;
    }
    // The bought ancient is still a candidate; the others of its kind are not.
    std::vector<int> candidates = ids(engine.ancientViewList.get());
    for (int id : ids(engine.ancientCells.get())) candidates.push_back(id);
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), 29), 1);
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), 30), 0);
    EXPECT_EQ(candidates.size(), 29u);
    EXPECT_EQ(engine.ancientCells->count(), 4u);
}

TEST_F(AncientTest, RespecThatCannotReadTheAncientsChangesNothing) {
    Engine& engine = ancientGame();
    engine.heroSouls = 100;
    ASSERT_TRUE(engine.setAcceptAncient(3));
    // Spoils the data file after the game has loaded, so only the reading during the respec can
    // fail.
    TempWritableDir::write(writable.path() + "data.json", "{broken");
    EXPECT_FALSE(engine.setRespec(10));
    EXPECT_TRUE(flag(ancient(engine, 3), "owned"));
    EXPECT_EQ(engine.ancientTable->count(), 31u);
    // 100 less the 10 for the summon. The refund of 10 must not be paid when the respec fails, and
    // the count of respecs stays at 0.
    EXPECT_EQ(engine.heroSouls, 90);
    EXPECT_EQ(engine.respacCount, 0);
}
