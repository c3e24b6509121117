/*
 * Follows an Engine from construction through a new game to its destruction, and checks what it
 * shares with the rest of the program: the scene, notifications, the SDK result handlers, the
 * server and the task singleton. Most tests call startGame, which leaves the recorded scene calls
 * empty; those that need a step between loading and starting, or an engine that dies inside the
 * test, make it themselves. The last part feeds the load one bad file at a time and expects an
 * error that names it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/base/CurrentLanguage.h"
#include "model/taskLogic.h"
#include "model/EngineFixture.h"
#include "platform/base/Integer.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/UserDefault.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/Singleton.h"
#include "services/bridge/SocialSupport.h"
#include "support/RecordingGameServer.h"

using namespace enginetest;

namespace {

// The construction test walks this list with loops that end at 4, so the two have to change
// together.
const char* const kObservedNames[] = {"lastSave", "loginState", "setComboClickCount", "changeEquipRelicItem"};

class EngineLifecycleTest : public EngineTest {};

}  // namespace

TEST_F(EngineLifecycleTest, NewGameStartsAtZoneOneWithTheFirstHeroShown) {
    Engine& engine = startGame();
    EXPECT_EQ(engine.getCurrentLevel(), 1);
    ASSERT_EQ(engine.getZoneList()->count(), 1u);
    // The first zone's file name is "zone0" in the data; the "_1" is added for the zone list.
    EXPECT_EQ(text(row(engine.getZoneList(), 0), "fileName"), "zone0_1");
    // The fixture's fixed clock, so both times are the moment the game started.
    EXPECT_EQ(engine.timePlaySinceFirstClick, 1700000000L);
    EXPECT_EQ(engine.timePlaySinceLastAscension, 1700000000L);
    EXPECT_EQ(digits(engine.getCurrentGold()), "0");
    EXPECT_EQ(engine.getBossKillTime(123), 30);
    // Zone 10 holds a single monster and zone 11 the usual ten.
    EXPECT_EQ(engine.getMonsterCount(10), 1);
    EXPECT_EQ(engine.getMonsterCount(11), 10);
    ASSERT_NE(engine.getHeroInfos(), nullptr);
    // Six heroes are loaded, but the list holds only those shown, at first just the clicking hero.
    ASSERT_EQ(engine.getHeroInfos()->count(), 1u);
    EXPECT_EQ(text(row(engine.getHeroInfos(), 0), "name"), "Hero1");
    // The first chest draw (random 0) makes the first normal kill a chest.
    EXPECT_EQ(engine.treasureChestTarget, 1);
    EXPECT_EQ(engine.tenXMonsterTarget, 0);
    // Clicking hero at level 0: the flat bonus of 1 and ten times that.
    EXPECT_EQ(digits(engine.getCurrentDamage()), "1");
    EXPECT_EQ(digits(engine.getCriticalDamage()), "10");
    EXPECT_EQ(engine.lastLoadError(), "");
}

TEST_F(EngineLifecycleTest, AncientsAndRelicsShapeTheStartValues) {
    // `ancient` is a table row, not an id. Ancient 27 at level 6 moves the start from zone 1 to 7.
    // For ancient 14 the boss time is 30 + 10 from two levels + 0.5 from the relic = 40.5, rounded
    // up to 41. Ancient 18 takes one monster off each zone per level, so 10 becomes 7.
    const struct {
        int ancient;
        int level;
        std::vector<std::pair<int, double>> relics;
        int zone;
        std::string gold;
        int bossTime;
        int perZone;
    } cases[] = {
        {27, 6, {}, 7, "0", 30, 10},
        {27, 0, {{6, 2.5}}, 4, "0", 30, 10},  // ceil(2.5) zones more
        {3, 2, {}, 1, "250", 30, 10},
        {3, 11, {}, 1, "0", 30, 10},  // no start gold past level 10
        {14, 2, {{3, 0.5}}, 1, "0", 41, 10},
        {18, 3, {}, 1, "0", 30, 7},
    };
    writeFiles(DataSet::standard());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ancient);
        Engine& engine = makeEngine();
        // Loading and starting are called apart here, because initVariable works out the start
        // values from the ancient levels and relics, which have to be set in between.
        ASSERT_TRUE(engine.initArrays());
        setAncient(engine, c.ancient, c.level);
        if (!c.relics.empty()) equipRelic(c.relics);
        engine.initVariable();
        EXPECT_EQ(engine.getCurrentLevel(), c.zone);
        EXPECT_EQ(digits(engine.getCurrentGold()), c.gold);
        EXPECT_EQ(engine.getBossKillTime(0), c.bossTime);
        EXPECT_EQ(engine.getMonsterCount(11), c.perZone);
        // Takes the relics of this case away, since their singleton would otherwise outlive the
        // engine: the extra zones of the second case must not shift the start of the third.
        RelicItemHandle::destoryInstance();
    }
}

TEST_F(EngineLifecycleTest, StepCounterOnlyEverAdds) {
    Engine& engine = startGame();
    // The setter adds its argument to the counter: 1 + 1 gives 2, 0 changes nothing, and 10 more
    // gives 12.
    engine.setCurrenStep(1);
    engine.setCurrenStep(1);
    EXPECT_EQ(engine.getCurrenStep(), 2);
    engine.setCurrenStep(0);
    EXPECT_EQ(engine.getCurrenStep(), 2);
    engine.setCurrenStep(10);
    EXPECT_EQ(engine.getCurrenStep(), 12);
}

TEST_F(EngineLifecycleTest, GoldChangesReachTotalGoldAndTheHeroStates) {
    Engine& engine = startGame();
    vg::Dictionary* clicker = row(engine.getHeroInfos(), 0);
    EXPECT_FALSE(flag(clicker, "enabled"));  // hero 1 costs 5
    engine.setChangeCurrentGold(big(7.0));
    EXPECT_EQ(digits(engine.getCurrentGold()), "7");
    EXPECT_EQ(digits(engine.totalGold), "7");
    // The gold of 7 covers the price of 5. The row is fetched again, so the check holds even if
    // the change built a new list.
    EXPECT_TRUE(flag(row(engine.getHeroInfos(), 0), "enabled"));
    EXPECT_TRUE(engine.getHeroInfoUpdateState());
    // Gold earned while away counts towards the total as well: 7 + 3 = 10 for both.
    engine.comeBackAddGold(big(3.0));
    EXPECT_EQ(digits(engine.getCurrentGold()), "10");
    EXPECT_EQ(digits(engine.totalGold), "10");
    // With 1 as second argument the amount is spent: 10 - 4 = 6, while the total ever earned stays
    // at 10. With 0, as below, it is given back.
    engine.checkCurrentGold(big(4.0), 1);
    EXPECT_EQ(digits(engine.getCurrentGold()), "6");
    EXPECT_EQ(digits(engine.totalGold), "10");
    engine.checkCurrentGold(big(4.0), 0);
    EXPECT_EQ(digits(engine.getCurrentGold()), "10");
}

TEST_F(EngineLifecycleTest, SplitParamsReadsCommaSeparatedIntegers) {
    // Spaces are dropped even inside a number, so "1 2" is 12. A part without leading digits, or
    // an empty one, counts as 0, so places never shift: "+2,,9" still has three values. Trailing
    // letters are ignored, and a number too large for an int stops at 2147483647.
    const struct {
        const char* text;
        std::vector<int> values;
    } cases[] = {
        {"1,2,3", {1, 2, 3}},   {" 4 , -5 ", {4, -5}}, {"7", {7}},         {"", {0}},
        {"a,3x", {0, 3}},       {"+2,,9", {2, 0, 9}},  {"1 2", {12}},     {"99999999999", {2147483647}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Engine::splitParams(c.text), c.values);
    }
    // No text at all gives no values, unlike an empty text, which gives a single 0.
    EXPECT_TRUE(Engine::splitParams(nullptr).empty());
}

TEST_F(EngineLifecycleTest, IndexedGettersStayInsideTheirTables) {
    DataSet data = DataSet::standard();
    // With one upgrade in the table, index 1 is the first one past the end.
    data.upgrades = {upgradeJson(1, 2, "upgradeHeroPercent", "2,100")};
    Engine& engine = startGame(data);
    EXPECT_NE(engine.getUpgradeInfoByIndex(0), nullptr);
    EXPECT_EQ(engine.getUpgradeInfoByIndex(1), nullptr);
    EXPECT_EQ(engine.getUpgradeInfoByIndex(-1), nullptr);
    EXPECT_EQ(engine.ancientLevel(-1), 0);
    // Row 500 lies far outside the 32 ancients. Such a level reads as 0, so a formula can ask for
    // an ancient that is not there.
    EXPECT_EQ(engine.ancientLevel(500), 0);
}

TEST_F(EngineLifecycleTest, RecomputationsReportTheirTimingToTheScene) {
    Engine& engine = startGame();
    engine.recalculate();
    engine.changeHeroState();
    // The pairs follow one another and are not nested, so recalculate does not run changeHeroState
    // as a reported step of its own. The order of the entries matters.
    const std::vector<std::string> expected = {"debugTimeStart:recalculate", "debugTimeStop:recalculate",
                                               "debugTimeStart:changeHeroState", "debugTimeStop:changeHeroState"};
    EXPECT_EQ(scene.calls, expected);
}

TEST_F(EngineLifecycleTest, WorksWithoutAScene) {
    writeFiles(DataSet::standard());
    Engine& engine = makeEngine();
    // makeEngine attached the recording scene, so it is taken away before init; the start of the
    // game must manage without one too.
    engine.gamePlay = nullptr;
    ASSERT_TRUE(engine.init());
    // Enough gold for the level-up in the next line, which reports one level bought.
    engine.setChangeCurrentGold(big(1e6));
    EXPECT_EQ(engine.setHeroLevelUp(1, 0), 1);
    engine.setCurrentLevel(50);
    EXPECT_NE(engine.getCurrentMonster(), nullptr);
    engine.recordComboCount();
    engine.setComboClickCount(5);
    engine.RewardMonsterCard(2);
    EXPECT_EQ(engine.calculateOfflineGold(), 0);
}

TEST_F(EngineLifecycleTest, ConstructionAsksForTheSavedGameAndDestructionDetaches) {
    writeFiles(DataSet::standard());
    // The test keeps its own share of the server, so the requests can still be read after the
    // engine has gone.
    auto server = std::make_shared<testsupport::RecordingGameServer>();
    Engine* boundTo = nullptr;
    std::vector<std::size_t> observersBefore;
    // Counted beforehand because the centre is process-wide and may already have observers; the
    // checks look at the difference.
    for (const char* name : kObservedNames) observersBefore.push_back(vg::NotificationCenter::getInstance().observerCount(name));
    {
        // Made directly and not through makeEngine, whose list would keep the engine alive past
        // the end of this block.
        auto engine = vg::makeRef<Engine>([&](Engine* owner) {
            boundTo = owner;
            return server;
        });
        EXPECT_EQ(boundTo, engine.get());
        // The saved game is the only thing asked for during construction.
        EXPECT_EQ(server->requests, std::vector<std::string>{"getDataFromServer"});
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(vg::NotificationCenter::getInstance().observerCount(kObservedNames[i]), observersBefore[i] + 1);
        }
        EXPECT_TRUE(Singleton<PurchaseSupport>::instance()->purchaseEvent.hasResultHandler());
        EXPECT_TRUE(Singleton<SocialSupport>::instance()->shareEvent.hasResultHandler());
        EXPECT_EQ(taskLogic::getInstance()->getOwner(), engine.get());
        // The SDK handlers do not keep the model alive.
        EXPECT_EQ(engine->getReferenceCount(), 1u);
        // These values come from table.json, which shows that the constructor has already read
        // that file.
        EXPECT_EQ(engine->saveTime, 60);
        EXPECT_EQ(engine->savelocalTime, 10);
        ASSERT_EQ(engine->storeItems->count(), 1u);
        EXPECT_EQ(engine->ancientTables->count(), 1u);
        // The data tables wait for init or the save loader.
        EXPECT_EQ(engine->heroTable->count(), 0u);
    }
    // The engine was destroyed at the end of the block, and its last request releases the server
    // from its owner.
    EXPECT_EQ(server->requests.back(), "detachOwner");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(vg::NotificationCenter::getInstance().observerCount(kObservedNames[i]), observersBefore[i]);
    }
    EXPECT_FALSE(Singleton<PurchaseSupport>::instance()->purchaseEvent.hasResultHandler());
    EXPECT_FALSE(Singleton<SocialSupport>::instance()->shareEvent.hasResultHandler());
    EXPECT_EQ(taskLogic::getInstance()->getOwner(), nullptr);
}

TEST_F(EngineLifecycleTest, SdkResultsReachTheModelWhileItLives) {
    writeFiles(DataSet::standard());
    // Looked up after SetUp has loaded the test's texts, so both strings match what the engine
    // will find.
    const std::string shared = "ShowAlertMessage:" + CurrentLanguage::getInstance()->getStringForKey("Engine_cpp_67");
    const std::string failed = "ShowAlertMessage:" + CurrentLanguage::getInstance()->getStringForKey("Engine_cpp_68");
    {
        auto engine = vg::makeRef<Engine>();
        engine->gamePlay = &scene;
        // Result 1 is reported as a failure and 0 as a success, in this order in the expected
        // calls. The failure comes with no data at all.
        Singleton<SocialSupport>::instance()->shareEvent.notifyResult(1, nullptr);
        Singleton<SocialSupport>::instance()->shareEvent.notifyResult(0, vg::Dictionary::create());
        EXPECT_EQ(scene.calls, (std::vector<std::string>{failed, shared}));
    }
    // The model has gone: its handlers went with it and nothing reaches the scene.
    scene.calls.clear();
    Singleton<SocialSupport>::instance()->shareEvent.notifyResult(0, vg::Dictionary::create());
    Singleton<PurchaseSupport>::instance()->purchaseEvent.notifyResult(0, nullptr);
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_FALSE(Singleton<SocialSupport>::instance()->shareEvent.hasResultHandler());
}

TEST_F(EngineLifecycleTest, ObservedNotificationsRunTheirHandlers) {
    Engine& engine = startGame();
    auto& center = vg::NotificationCenter::getInstance();

    // The number sent along becomes the offline time, and the scene is asked for the server
    // notice.
    center.postNotification("loginState", vg::Integer::create(30));
    EXPECT_EQ(engine.getOfflineTime(), 30);
    EXPECT_EQ(scene.count("PopUpServerNotice"), 1);

    scene.comboCount = 12;
    center.postNotification("setComboClickCount", vg::Integer::create(5));
    EXPECT_EQ(scene.count("ResetComboClick"), 1);  // no ancient 26: no combo to keep

    // Property 3 lengthens the boss time, rounded up to whole seconds: 30 + 1.5 = 31.5 gives 32.
    equipRelic({{3, 1.5}});
    center.postNotification("changeEquipRelicItem");
    EXPECT_EQ(engine.getBossKillTime(0), 32);

    scene.calls.clear();
    // startGame passes no server, and the notification must then pass without a word to the scene.
    center.postNotification("lastSave");
    EXPECT_TRUE(scene.calls.empty());
}

TEST_F(EngineLifecycleTest, NumbersAreShownInThePlayersNotation) {
    Engine& engine = startGame();
    // The same engine serves both notations, so the setting is read when a number is formatted.
    // 123456 is cut to 123 K in one and rounded to 1.235e5 in the other.
    vg::UserDefault::getInstance().setBoolForKey("UseScientNotation", false);
    EXPECT_EQ(engine.makeFormatString(big(123456.0)), "123 K");
    vg::UserDefault::getInstance().setBoolForKey("UseScientNotation", true);
    EXPECT_EQ(engine.makeFormatString(big(123456.0)), "1.235e5");
}

// ---------------------------------------------------------------------------
// Data files that are missing or malformed stop the load with a clear error.

namespace {

struct BadFile {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* what;
    const char* file;     // the file to replace ("" removes nothing)
    const char* content;  // null removes the file
    const char* error;    // expected in lastLoadError
};

class BadDataFileTest : public EngineTest, public ::testing::WithParamInterface<BadFile> {};

}  // namespace

TEST_P(BadDataFileTest, StopsTheLoadNamingTheFile) {
    const BadFile& bad = GetParam();
    // All three files are good at first, so the one replaced below is the only possible cause of
    // the failure.
    writeFiles(DataSet::standard());
    const std::string path = writable.path() + bad.file;
    if (bad.content) {
        TempWritableDir::write(path, bad.content);
    } else {
        // The removed file stays missing because the search paths hold nothing but this directory.
        std::remove(path.c_str());
    }
    Engine& engine = makeEngine();
    // Also for table.json and store.json, which the constructor reads: the failure is kept and
    // makes init return false.
    EXPECT_FALSE(engine.init());
    // The reason and the file name are looked for separately, so the wording around them can
    // change.
    EXPECT_NE(engine.lastLoadError().find(bad.error), std::string::npos) << engine.lastLoadError();
    EXPECT_NE(engine.lastLoadError().find(bad.file), std::string::npos) << engine.lastLoadError();
    // Nothing was started.
    EXPECT_EQ(engine.getZoneList()->count(), 0u);
    EXPECT_EQ(engine.getHeroInfos(), nullptr);
    bool logged = false;
    // One line that names the file is enough; other lines may have been logged as well.
    for (const auto& line : logLines) logged = logged || line.find(bad.file) != std::string::npos;
    EXPECT_TRUE(logged);
}

// The cases go through the files in turn, and in each from a missing file to wrong parts inside
// it. BaseNotJson breaks off in the middle, whereas BaseIsAnArray is valid JSON with the wrong
// outermost kind; both get the same message. UpgradesNotArray puts a correct, empty hero section
// first, so the load has to reach the second section to fail.
INSTANTIATE_TEST_SUITE_P(
    Files, BadDataFileTest,
    ::testing::Values(BadFile{"NoBaseFile", "data.json", nullptr, "missing"},
                      BadFile{"BaseNotJson", "data.json", "{\"chdata\": [", "not a JSON object"},
                      BadFile{"BaseIsAnArray", "data.json", "[1, 2]", "not a JSON object"},
                      BadFile{"NoSections", "data.json", "{\"heroes\": []}", "\"chdata\""},
                      BadFile{"SectionNotObject", "data.json", "{\"chdata\": [3]}", "not an object"},
                      BadFile{"HeroesNotArray", "data.json", "{\"chdata\": [{\"heroes\": {}}]}", "\"heroes\" is not an array"},
                      BadFile{"HeroNotObject", "data.json", "{\"chdata\": [{\"heroes\": [\"x\"]}]}", "record is not an object"},
                      BadFile{"UpgradesNotArray", "data.json", "{\"chdata\": [{\"heroes\": []}, {\"upgrades\": 5}]}",
                              "\"upgrades\" is not an array"},
                      BadFile{"NoTableFile", "table.json", nullptr, "missing"},
                      BadFile{"TableWithoutPeriods", "table.json", "{\"tables\": []}", "saveTime"},
                      BadFile{"TablesNotArray", "table.json", "{\"saveTime\":1,\"savelocalTime\":1,\"tables\":{}}",
                              "\"tables\" is not an array"},
                      BadFile{"NoStoreFile", "store.json", nullptr, "missing"},
                      BadFile{"StoreItemsNotArray", "store.json", "{\"items\": \"x\"}", "\"items\" is not an array"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });
