/*
 * Runs an Engine's loading of its data tables against small generated JSON files and checks the
 * records that come out. Most tests go the same way: a DataSet is adjusted, written to the test's
 * own directory, and then an engine is made and told to load. The files come first because an
 * engine reads its periods and store items when it is constructed, and the data tables only at
 * initArrays or init. The later tests load one engine as a prototype and check that copies,
 * released tables and the task singleton take its records without changing them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"
#include "model/taskLogic.h"
#include "model/base/RecordAccess.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Bool.h"
#include "platform/base/Integer.h"

using namespace enginetest;

namespace {

class DataTablesTest : public EngineTest {
protected:
    // Writes the files before the engine is made, since its constructor already reads table.json
    // and store.json. A failed load is reported with EXPECT, because gtest's ASSERT macros cannot
    // be used in a function that returns a value, so the test carries on with the engine. A
    // further call overwrites the files and adds another engine; the earlier ones live on until
    // TearDown.
    Engine& load(const DataSet& data) {
        writeFiles(data);
        Engine& engine = makeEngine();
        EXPECT_TRUE(engine.initArrays()) << engine.lastLoadError();
        return engine;
    }
};

// Gives the keys in the record's own order, so comparing the result with a list checks the order
// too. A null record gives an empty list, which makes the comparison fail instead of crashing.
std::vector<std::string> keysOf(const vg::Dictionary* record) { return record ? record->allKeys() : std::vector<std::string>{}; }

// Tells the class of a stored value, which the text and number readers hide by converting. A null
// record and a missing key both give "absent".
std::string kindOf(const vg::Dictionary* record, const char* key) {
    vg::Ref* value = record ? record->objectForKey(key) : nullptr;
    return value ? value->className() : "absent";
}

// Every data table of `engine` as one JSON text.
std::string tablesJson(Engine& engine) {
    // The tables go in under fixed keys and in a fixed order, so two engines with equal records
    // give equal strings. This compares contents only; tests that care whether two tables share
    // objects compare pointers as well.
    auto all = vg::makeRef<vg::Dictionary>();
    all->setObject(engine.heroTable.get(), "heroes");
    all->setObject(engine.upgradeTable.get(), "upgrades");
    all->setObject(engine.monsterTable.get(), "monsters");
    all->setObject(engine.zoneTable.get(), "zones");
    all->setObject(engine.skillTable.get(), "skills");
    all->setObject(engine.monsterCardTable.get(), "cards");
    all->setObject(engine.achievementTable.get(), "achievements");
    all->setObject(engine.ancientTable.get(), "ancients");
    return vg::JsonConverter::compactJsonFrom(all.get());
}

}  // namespace

TEST_F(DataTablesTest, HeroRecordsTakeFixedKindsAndStartValues) {
    Engine& engine = load(DataSet::standard(3));
    // Three ordinary heroes and the box hero behind them make four rows.
    ASSERT_EQ(engine.heroTable->count(), 4u);
    // Vector equality compares place by place, so this list fixes the order and also rules out
    // extra keys. The file gives only name, fileName, baseCost, id, baseAttack, baseClickDamage
    // and description; the load adds the other keys, with baseDPS set in between.
    const std::vector<std::string> keys = {
        "name",         "fileName",    "baseCost",     "id",           "baseAttack",   "baseDPS",
        "baseClickDamage", "description", "nextDPS",   "level",        "maxLevel",     "gilded",
        "currentDPS",   "nextCost",    "10levelCost",  "25levelCost",  "100levelCost", "maxLevelCost",
        "currentClickDamage", "nextClickDamage", "levelMultiplier", "multipleText", "upgrades", "viewState",
        "unlockState",  "enabled"};
    EXPECT_EQ(keysOf(hero(engine, 1)), keys);
    vg::Dictionary* second = hero(engine, 1);
    EXPECT_EQ(kindOf(second, "baseCost"), "vg::String");
    EXPECT_EQ(kindOf(second, "id"), "vg::Double");
    EXPECT_EQ(kindOf(second, "level"), "vg::Double");
    EXPECT_EQ(kindOf(second, "viewState"), "vg::Bool");
    EXPECT_EQ(kindOf(second, "upgrades"), "vg::Array");
    EXPECT_EQ(text(second, "currentDPS"), "0");
    EXPECT_EQ(text(second, "multipleText"), "");
    // Before any level is bought the hero deals 0, and the first level is announced as its base
    // DPS.
    EXPECT_EQ(text(second, "nextDPS"), text(second, "baseDPS"));
    // Only the first hero starts shown and unlocked.
    EXPECT_TRUE(flag(hero(engine, 0), "viewState"));
    EXPECT_TRUE(flag(hero(engine, 0), "unlockState"));
    EXPECT_FALSE(flag(second, "viewState"));
    EXPECT_FALSE(flag(second, "unlockState"));
    EXPECT_EQ(text(hero(engine, 0), "baseDPS"), "0");  // the clicking hero deals no DPS
}

TEST_F(DataTablesTest, HeroBaseDpsFollowsTheDataRule) {
    // The worked factors follow from the hero number n as 1 - 0.0188 x n, with a tenth of the cost
    // in front: 0.7744 for 12 and 0.9624 for 2. Number 27 no longer uses the formula and takes its
    // baseAttack, 777. The last case puts the box hero in row 26, which counts as number 27, so it
    // takes its baseAttack of 321 in the same way.
    const struct {
        std::vector<std::string> heroes;
        std::size_t rowIndex;
        std::string baseDPS;
    } cases[] = {
        {{heroJson(1, "5"), heroJson(12, "1000000")}, 1, "4652"},  // ceil(100000 x 0.7744^12)
        {{heroJson(1, "5"), heroJson(2, "50")}, 1, "5"},           // ceil(5 x 0.9624^2) = ceil(4.63)
        {{heroJson(1, "5"), heroJson(27, "1", 0, "777")}, 1, "777"},
        // The box hero counts as its position + 1: here 2, so the formula.
        {{heroJson(1, "5"), heroJson(999, "50")}, 1, "5"},
        {{heroJson(1, "5"), heroJson(2, "5"), heroJson(3, "5"), heroJson(4, "5"), heroJson(5, "5"), heroJson(6, "5"),
          heroJson(7, "5"), heroJson(8, "5"), heroJson(9, "5"), heroJson(10, "5"), heroJson(11, "5"), heroJson(12, "5"),
          heroJson(13, "5"), heroJson(14, "5"), heroJson(15, "5"), heroJson(16, "5"), heroJson(17, "5"),
          heroJson(18, "5"), heroJson(19, "5"), heroJson(20, "5"), heroJson(21, "5"), heroJson(22, "5"),
          heroJson(23, "5"), heroJson(24, "5"), heroJson(25, "5"), heroJson(26, "5"), heroJson(999, "5", 0, "321")},
         26, "321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseDPS);
        // Only the heroes are replaced. The standard set has no upgrades, so none can point at a
        // hero that these short lists leave out.
        DataSet data = DataSet::standard();
        data.heroes = c.heroes;
        Engine& engine = load(data);
        EXPECT_EQ(text(hero(engine, c.rowIndex), "baseDPS"), c.baseDPS);
    }
    Engine& engine = load(DataSet::standard());
    // The rule called directly, without a record: cost 1000000 and number 12 give the 4652 of the
    // first case, and number 1 gives 0 whatever the formula would yield, as for the clicking hero.
    EXPECT_EQ(engine.calculateBaseDPS("1000000", 12), "4652");
    EXPECT_EQ(engine.calculateBaseDPS("1000000", 1), "0");
}

TEST_F(DataTablesTest, SectionsAppendInFileOrder) {
    DataSet data = DataSet::standard(2, false);
    std::string json = data.json();
    // A second "heroes" section, and a section with upgrades and monsters.
    const std::string extra = "{\"heroes\":[" + heroJson(3, "400") + "]},{\"upgrades\":[" +
                              upgradeJson(7, 2, "upgradeHeroPercent", "2,50") + "],\"monsters\":[{\"id\":99}]},";
    // The first "[" of the text is the one that opens "chdata", so the extra sections land before
    // all the standard ones. The trailing comma in the inserted text keeps the array valid.
    json.insert(json.find("[") + 1, extra);
    // This writes all three files, and the next line replaces data.json with the edited text. Both
    // must happen before makeEngine.
    writeFiles(data);
    TempWritableDir::write(writable.path() + "data.json", json);
    Engine& engine = makeEngine();
    ASSERT_TRUE(engine.initArrays()) << engine.lastLoadError();
    ASSERT_EQ(engine.heroTable->count(), 3u);
    EXPECT_EQ(number(hero(engine, 0), "id"), 3);  // the extra section came first
    EXPECT_EQ(number(hero(engine, 1), "id"), 1);
    EXPECT_EQ(number(hero(engine, 2), "id"), 2);
    ASSERT_EQ(engine.upgradeTable->count(), 1u);
    // Monster 99 sits in the same section as the upgrade. The upgrade was loaded and the monster
    // must not be, so a section with upgrades gives nothing to the monster table.
    for (std::size_t i = 0; i < engine.monsterTable->count(); ++i) EXPECT_NE(number(row(engine.monsterTable.get(), i), "id"), 99);
}

TEST_F(DataTablesTest, UpgradesAreRenamedPricedAndAttachedToTheirHero) {
    DataSet data = DataSet::standard(3);
    // The second upgrade names the box hero by its id 999, while its record stands in row 3 of
    // this set. The other two belong to hero 2, with the box hero's upgrade between them, so each
    // hero's list has to pick out its own.
    data.upgrades = {upgradeJson(1, 2, "upgradeHeroPercent", "2,100", 10),
                     upgradeJson(2, 999, "upgradeClickPercent", "50", 25, 1),
                     upgradeJson(3, 2, "upgradeEveryonePercent", "10", 25, 1)};
    Engine& engine = load(data);
    ASSERT_EQ(engine.upgradeTable->count(), 3u);
    vg::Dictionary* first = upgrade(engine, 0);
    // The file's "heroLevelRequired" arrives as "level" and its "upgradeFunction" as "type". The
    // old keys must be gone, as the two null checks below show, so code that reads upgrades has to
    // use the new names.
    EXPECT_EQ(number(first, "level"), 10);
    EXPECT_EQ(text(first, "type"), "upgradeHeroPercent");
    EXPECT_EQ(first->objectForKey("heroLevelRequired"), nullptr);
    EXPECT_EQ(first->objectForKey("upgradeFunction"), nullptr);
    // The parameters stay one text here; the load does not split them at the comma.
    EXPECT_EQ(text(first, "upgradeParams"), "2,100");
    EXPECT_EQ(text(first, "efficiency"), "0");
    EXPECT_FALSE(flag(first, "owned"));
    EXPECT_FALSE(flag(first, "enabled"));
    // Hero 2 keeps indices 0 and 2; the box hero (row 3, not 998) index 1.
    auto* heroTwo = dynamic_cast<vg::Array*>(hero(engine, 1)->objectForKey("upgrades"));
    auto* box = dynamic_cast<vg::Array*>(hero(engine, 3)->objectForKey("upgrades"));
    ASSERT_TRUE(heroTwo && box);
    ASSERT_EQ(heroTwo->count(), 2u);
    // The lists hold zero-based rows of the upgrade table, not upgrade ids: the upgrade with id 3
    // appears as 2.
    EXPECT_EQ(TypeConverter::getInstance()->getIntValue(heroTwo->objectAtIndex(0)), 0);
    EXPECT_EQ(TypeConverter::getInstance()->getIntValue(heroTwo->objectAtIndex(1)), 2);
    ASSERT_EQ(box->count(), 1u);
    EXPECT_EQ(TypeConverter::getInstance()->getIntValue(box->objectAtIndex(0)), 1);
}

// An upgrade costs ten times its hero's price at the required level, with
// the relic discount of hero prices.
TEST_F(DataTablesTest, UpgradePriceIsTenLevelUpsOfItsHero) {
    // Fractions are cut at different points. Hero 2's price keeps its fraction until after the
    // tenfold: 98.357 x 10 gives 983, where cutting first would give 980. Hero 1's own price is
    // cut first: 77.39 becomes 77 and then 770. The discount applies before the final cut, so
    // 983.57 x 0.9 = 885.2 gives 885.
    const struct {
        int heroId;
        int level;
        double discountRate;  // relic property 19
        std::string cost;
    } cases[] = {
        {2, 10, 0, "983"},   // 10 x 50 x 1.07^10 = 983.57
        {2, 0, 0, "500"},    // 10 x 50
        {1, 0, 0, "50"},     // 10 x hero 1's own price floor(5 x 1)
        {1, 20, 0, "770"},   // 10 x floor(20 x 1.07^20) = 10 x 77
        {2, 10, 10, "885"},  // x 0.9
        {999, 0, 0, "10000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.heroId) + " at " + std::to_string(c.level));
        Engine& engine = load(DataSet::standard(3));
        // equipRelic turns the rate 10 into item level 100, which at 0.1 per level is a discount
        // of 10 %. It comes after the load because the load is what fills the relic singleton's
        // property definitions.
        if (c.discountRate > 0) equipRelic({{19, c.discountRate}});
        EXPECT_EQ(digits(engine.calculateUpgradeCost(c.level, c.heroId)), c.cost);
        // The relic singleton is process-wide. Dropping it after each case keeps the 10 % discount
        // out of the box hero's price in the case that follows.
        RelicItemHandle::destoryInstance();
    }
    // A hero that does not exist prices nothing.
    Engine& engine = load(DataSet::standard(3));
    EXPECT_EQ(digits(engine.calculateUpgradeCost(10, 40)), "0");
    EXPECT_EQ(digits(engine.calculateUpgradeCost(10, -3)), "0");
}

TEST_F(DataTablesTest, UpgradeOfAMissingHeroIsKeptButAttachedToNoOne) {
    DataSet data = DataSet::standard(2, false);
    // Neither hero exists: the set is built without the box hero, so 999 has no row, and the
    // ordinary ids stop at 2.
    data.upgrades = {upgradeJson(1, 999, "upgradeClickPercent", "50"), upgradeJson(2, 40, "upgradeClickPercent", "50")};
    Engine& engine = load(data);
    EXPECT_EQ(engine.upgradeTable->count(), 2u);
    // The price comes from the hero, and a missing hero prices nothing, so the stored cost is 0
    // rather than an absent value.
    EXPECT_EQ(text(upgrade(engine, 0), "cost"), "0");
    for (std::size_t r = 0; r < engine.heroTable->count(); ++r) {
        // A hero without upgrades still has its list, so the count is 0 and the value is not null.
        EXPECT_EQ(dynamic_cast<vg::Array*>(hero(engine, r)->objectForKey("upgrades"))->count(), 0u);
    }
}

TEST_F(DataTablesTest, OtherTablesTakeTheirKinds) {
    DataSet data = DataSet::standard();
    data.achievements = {achievementJson(1, "addDps", 5)};
    // The standard set has 32 ancients, so this one lands in row 32. It is the only one with a
    // "showView" key.
    data.ancients.push_back(R"({"id":33,"name":"Hidden","maxLevel":5,"showView":false})");
    Engine& engine = load(data);

    vg::Dictionary* monster = row(engine.monsterTable.get(), 0);
    EXPECT_EQ(text(monster, "life"), "0");
    EXPECT_EQ(text(monster, "gold"), "0");
    EXPECT_FALSE(flag(monster, "treasureChest"));
    // The kinds are fixed by the load: dieSound is a bare number in the file and becomes a Double,
    // while baseLife is quoted there and stays a String.
    EXPECT_EQ(kindOf(monster, "dieSound"), "vg::Double");
    EXPECT_EQ(kindOf(monster, "baseLife"), "vg::String");  // kept as in the file

    vg::Dictionary* zone = row(engine.zoneTable.get(), 0);
    EXPECT_EQ(kindOf(zone, "bossId"), "vg::Double");
    EXPECT_EQ(text(zone, "monsterIds"), "2, 3");

    ASSERT_EQ(engine.skillTable->count(), 9u);
    vg::Dictionary* skill = row(engine.skillTable.get(), 4);
    // None of these keys is in the skill records that the fixture writes, so the load itself must
    // put them there, as numbers.
    for (const char* key : {"cooldownRate", "time", "useTime", "gainGoldRate", "monsterLifeAddRate"}) {
        EXPECT_EQ(kindOf(skill, key), "vg::Double") << key;
    }
    EXPECT_FALSE(flag(skill, "owned"));

    vg::Dictionary* achievement = row(engine.achievementTable.get(), 0);
    EXPECT_FALSE(flag(achievement, "owned"));
    // Progress starts as an empty text, which is not the same as the "0" used for the life and
    // gold of monsters.
    EXPECT_EQ(text(achievement, "progress"), "");
    EXPECT_EQ(kindOf(achievement, "checkParams"), "vg::String");

    vg::Dictionary* ancient = row(engine.ancientTable.get(), 0);
    EXPECT_EQ(number(ancient, "level"), 0);
    EXPECT_TRUE(flag(ancient, "showView"));  // absent: may be offered
    EXPECT_FALSE(flag(row(engine.ancientTable.get(), 32), "showView"));

    // Cards keep id and boss as Integer, where heroes have Double ids. Row 2 is card 3, whose file
    // name follows from its id. The cardNumber is not in the file and starts at 0.
    vg::Dictionary* card = row(engine.monsterCardTable.get(), 2);
    EXPECT_EQ(kindOf(card, "id"), "vg::Integer");
    EXPECT_EQ(kindOf(card, "boss"), "vg::Integer");
    EXPECT_EQ(text(card, "filename"), "card3");
    EXPECT_EQ(number(card, "cardNumber"), 0);
}

TEST_F(DataTablesTest, OnlyTheFirstCardSectionIsRead) {
    DataSet data = DataSet::standard();
    std::string json = data.json();
    // The last "]" of the standard text closes "chdata", because the relic and task parts after it
    // contain no arrays. The second card section therefore comes last, and its record must not
    // raise the count above the standard three. Hero sections, in contrast, add up.
    json.insert(json.rfind("]") , ",{\"monstercard\":[{\"id\":9,\"boss\":0,\"drop\":1,\"filename\":7}]}");
    writeFiles(data);
    TempWritableDir::write(writable.path() + "data.json", json);
    Engine& engine = makeEngine();
    ASSERT_TRUE(engine.initArrays()) << engine.lastLoadError();
    EXPECT_EQ(engine.monsterCardTable->count(), 3u);

    DataSet noCards = DataSet::standard();
    // With its list empty the section is still written, as an empty array, and loads as a table
    // without rows.
    noCards.cards.clear();
    EXPECT_EQ(load(noCards).monsterCardTable->count(), 0u);
}

TEST_F(DataTablesTest, RelicAndTaskSectionsGoToTheirOwners) {
    DataSet data = DataSet::standard();
    // Two tasks keyed by their ids; the count below must match them.
    data.taskSystem = R"({"taskMsg":{"1":{"id":1,"time":60,"effect":"addCoin"},"2":{"id":2,"time":60}}})";
    Engine& engine = load(data);
    (void)engine;
    EXPECT_EQ(taskLogic::getInstance()->getTaskMsg()->count(), 2u);
    // Property 19 is one of the 25 in the standard relic data, so finding it shows that the relic
    // section reached the singleton.
    EXPECT_NE(RelicItemHandle::getInstance()->getPropertyDic(19), nullptr);
    // The task singleton outlives the engine and TearDown does not reset it, so a test that filled
    // it takes its data out again here.
    taskLogic::getInstance()->populateData(nullptr);
}

// The data shipped with the game loads and starts a new game.
TEST_F(DataTablesTest, ShippedDataStartsANewGame) {
    const std::string dataDir = std::string(SWIPEQUEST_DATA_DIR) + "/";
    for (const char* file : {"data.json", "table.json", "store.json"}) {
        // One missing file is enough to skip the test, which is then reported as skipped and not
        // as failed.
        if (!vg::FileUtils::getInstance().isFileExist(dataDir + file)) GTEST_SKIP() << "no shipped " << file << " yet";
    }
    // SetUp left only the test's own directory in the search paths, and nothing was written to it,
    // so the shipped directory has to be added before the engine is made. TearDown puts the old
    // paths back.
    vg::FileUtils::getInstance().addSearchPath(dataDir, true);
    Engine& engine = makeEngine();
    ASSERT_TRUE(engine.init()) << engine.lastLoadError();
    EXPECT_EQ(engine.getCurrentLevel(), 1);
    EXPECT_EQ(engine.getZoneList()->count(), 1u);
    // Only a lower bound, so that heroes can be added to the shipped data without touching this
    // test. The number of skills, in contrast, is fixed at nine.
    EXPECT_GE(engine.heroTable->count(), 2u);
    EXPECT_EQ(engine.skillTable->count(), 9u);
    EXPECT_GT(engine.saveTime, 0);
    EXPECT_GT(engine.savelocalTime, 0);
    ASSERT_NE(engine.getCurrentMonster(), nullptr);
    EXPECT_EQ(digits(engine.getCurrentDamage()), "1");
    taskLogic::getInstance()->populateData(nullptr);
}

// An engine given a prototype copies its tables: the same records, but its
// own, so what one game changes the prototype and the next copy never see.
TEST_F(DataTablesTest, TablesCopiedFromAPrototypeAreTheSameAndIndependent) {
    writeFiles(DataSet::standard(3));
    Engine& prototype = makeEngine();
    ASSERT_TRUE(prototype.initArrays()) << prototype.lastLoadError();
    // Loaded from the files without a prototype, as the yardstick: a copy must come out just as a
    // fresh load would.
    Engine& built = makeEngine();
    ASSERT_TRUE(built.initArrays());
    Engine& copied = makeEngine();
    // This only names the source. The tables are filled by the initArrays call below, so it has to
    // come first.
    copied.copyTablesFrom(prototype);
    ASSERT_TRUE(copied.initArrays()) << copied.lastLoadError();

    const auto json = tablesJson;
    const std::string before = json(prototype);
    EXPECT_EQ(json(copied), json(built));
    EXPECT_EQ(json(copied), before);
    ASSERT_GT(copied.heroTable->count(), 0u);
    // Equal text could also come from shared records, so the pointers must differ as well.
    EXPECT_NE(copied.heroTable->objectAtIndex(0), prototype.heroTable->objectAtIndex(0));

    // A new game on a copy, its hero levelled and its lists changed,
    // leaves the prototype as it was.
    Engine& game = makeEngine();
    game.copyTablesFrom(prototype);
    ASSERT_TRUE(game.init());
    game.resetGame();
    recordAccess::setNumber(row(game.heroTable.get(), 0), "level", 40);
    auto* upgrades = dynamic_cast<vg::Array*>(row(game.heroTable.get(), 0)->objectForKey("upgrades"));
    ASSERT_NE(upgrades, nullptr);
    upgrades->removeAllObjects();
    // The text taken before the game was played must still match, so nothing the game did came
    // through to the prototype.
    EXPECT_EQ(json(prototype), before);
}

// The tables a finished game lets go of serve the next copy: reset in place
// to the prototype's records, or copied anew where their shape changed.
TEST_F(DataTablesTest, TablesLetGoOfAreResetForTheNextCopy) {
    writeFiles(DataSet::standard(3));
    Engine& prototype = makeEngine();
    ASSERT_TRUE(prototype.initArrays()) << prototype.lastLoadError();
    const std::string expected = tablesJson(prototype);

    Engine& game = makeEngine();
    game.copyTablesFrom(prototype);
    ASSERT_TRUE(game.init());
    // A plain pointer, kept to recognise the record later. It stays valid after the release
    // because the released set then holds the hero table.
    vg::Dictionary* hero = row(game.heroTable.get(), 0);
    recordAccess::setNumber(hero, "level", 40);
    auto* upgrades = dynamic_cast<vg::Array*>(hero->objectForKey("upgrades"));
    ASSERT_NE(upgrades, nullptr);
    upgrades->removeAllObjects();
    recordAccess::setFlag(row(game.ancientTable.get(), 0), "owned", true);
    // An added key changes the shape of the skill record, and the removed monster below changes
    // the number of rows. A changed level is only a value and can be reset in place.
    recordAccess::setNumber(row(game.skillTable.get(), 0), "a key no table has", 1);
    game.monsterTable->removeObjectAtIndex(0);
    // Without a difference here, the reset checked below would prove nothing.
    ASSERT_NE(tablesJson(game), expected);

    Engine::TableSet released = game.releaseTables();
    // The same text as an engine that was made but never loaded.
    EXPECT_EQ(tablesJson(game), tablesJson(makeEngine()));  // the game keeps empty tables
    // Reset as they are let go of: the prototype's own values again; the
    // monsters (a row fewer) and the skills (a key more) are left out.
    EXPECT_EQ(hero->objectForKey("level"), row(prototype.heroTable.get(), 0)->objectForKey("level"));
    // Places 0, 2 and 4 of the set are heroes, monsters and skills, the places they have in
    // tablesJson too. A null place means the table could not be reset.
    EXPECT_EQ(released[2].get(), nullptr);
    EXPECT_EQ(released[4].get(), nullptr);
    EXPECT_NE(released[0].get(), nullptr);
    Engine& next = makeEngine();
    next.copyTablesFrom(prototype);
    // The prototype is still needed beside the reused set: the null places have to be copied from
    // it. Both calls must come before initArrays.
    next.reuseTables(released);
    ASSERT_TRUE(next.initArrays()) << next.lastLoadError();
    // This covers the monsters and skills too, which were not in the set and so had to be copied
    // anew.
    EXPECT_EQ(tablesJson(next), expected);
    EXPECT_EQ(row(next.heroTable.get(), 0), hero);  // reset, not rebuilt
    // The reused record is the old game's, never the prototype's own, so the next game can change
    // it freely.
    EXPECT_NE(row(next.heroTable.get(), 0), row(prototype.heroTable.get(), 0));

    // What the next game changes, the prototype never sees.
    recordAccess::setNumber(row(next.heroTable.get(), 0), "level", 7);
    EXPECT_EQ(tablesJson(prototype), expected);

    // An engine that never loaded hands back the set it was given.
    Engine::TableSet again = next.releaseTables();
    // This engine never calls initArrays, so the set it receives is not used up and must come back
    // equal.
    Engine& idle = makeEngine();
    idle.copyTablesFrom(prototype);
    idle.reuseTables(again);
    EXPECT_EQ(idle.releaseTables(), again);
}

TEST_F(DataTablesTest, AnEngineCopyingFromAFailedPrototypeFailsToo) {
    Engine& prototype = makeEngine();  // no data files at all
    EXPECT_FALSE(prototype.initArrays());
    Engine& copied = makeEngine();
    // Copying from a prototype that failed is allowed. The failure shows when the copy loads, with
    // the prototype's own error text.
    copied.copyTablesFrom(prototype);
    EXPECT_FALSE(copied.initArrays());
    EXPECT_EQ(copied.lastLoadError(), prototype.lastLoadError());
}

// The task and relic singletons, filled again on each load, take the
// prototype's data as the copied tables do, though the file changed since.
TEST_F(DataTablesTest, ACopyFillsTheSingletonsFromThePrototypesData) {
    DataSet first = DataSet::standard(3);
    first.taskSystem = R"({"taskMsg":{"1":{"name":"first"}}})";
    writeFiles(first);
    Engine& prototype = makeEngine();
    ASSERT_TRUE(prototype.initArrays()) << prototype.lastLoadError();

    // Only the task section differs between the two files, keyed "2" instead of "1", so the key
    // alone tells which one was used.
    DataSet second = first;
    second.taskSystem = R"({"taskMsg":{"2":{"name":"second"}}})";
    // Overwrites the files after the prototype has loaded and before the copy is made.
    writeFiles(second);
    Engine& copied = makeEngine();
    copied.copyTablesFrom(prototype);
    ASSERT_TRUE(copied.initArrays()) << copied.lastLoadError();
    // The file now says "2", so a "1" can only have come from the prototype.
    EXPECT_EQ(keysOf(taskLogic::getInstance()->getTaskMsg()), std::vector<std::string>{"1"});

    Engine& built = makeEngine();  // no prototype: the file as it is now
    ASSERT_TRUE(built.initArrays()) << built.lastLoadError();
    // This shows that the file did change, and that a load replaces the singleton's tasks instead
    // of adding to them: key "1" is gone.
    EXPECT_EQ(keysOf(taskLogic::getInstance()->getTaskMsg()), std::vector<std::string>{"2"});
    taskLogic::getInstance()->populateData(nullptr);
}
