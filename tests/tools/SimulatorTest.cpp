#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/EngineFixture.h"
#include "model/FileOperation.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "model/base/TypeConverter.h"
#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/JsonConverter.h"
#include "platform/system/FileUtils.h"
#include "platform/system/Random.h"
#include "platform/TempWritableDir.h"
#include "platform/system/WallClock.h"
#include "tools/Simulator.h"

namespace {

// Hours of the long game the test plays: $SWIPEQUEST_LONG_GAME_HOURS, else
// eight (two ascensions), in the sanitized build too: fewer hours bring too
// few souls to summon the DPS ancient. The goal is stated for 72 h
// (tools/balance-check.py --long plays it).
double longGameHours() {
    if (const char* hours = std::getenv("SWIPEQUEST_LONG_GAME_HOURS"); hours && std::atof(hours) > 0.0) {
        return std::atof(hours);
    }
    return 8.0;
}

// A folder in memory when the machine has one (the long game saves some ten
// thousand times, each flushed to disk), else none; removed at the end.
class MemoryHome {
public:
    MemoryHome() {
        char pattern[] = "/dev/shm/swipequest-test-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) path_ = std::string(made) + "/";
    }
    ~MemoryHome() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    MemoryHome(const MemoryHome&) = delete;
    MemoryHome& operator=(const MemoryHome&) = delete;
    // Empty when there is no memory folder.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool negative(clickerNum value) { return SpecialCalc::compareTwoNum(value, 0.0) < 0; }

// The moment a local save text was made ("offlinetime" of its record).
double savedAt(const std::string& saveText) {
    vg::RefPtr<vg::Dictionary> parsed(vg::JsonConverter::dictionaryFrom(saveText));
    auto* results = parsed ? dynamic_cast<vg::Array*>(parsed->objectForKey("result")) : nullptr;
    auto* record = results && results->count() > 0 ? dynamic_cast<vg::Dictionary*>(results->objectAtIndex(0)) : nullptr;
    return record ? TypeConverter::leadingDouble(TypeConverter::getInstance()->getStringValue(
                        record->objectForKey("offlinetime")))
                  : -1.0;
}

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Each run starts from no search paths, a fresh writable directory and the
// real random source, and leaves them so.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSearchPaths = vg::FileUtils::getInstance().getSearchPaths();
        vg::FileUtils::getInstance().setSearchPaths({});
    }
    void TearDown() override {
        vg::Random::setSourceForTesting({});
        vg::FileUtils::getInstance().setSearchPaths(savedSearchPaths);
        vg::AutoreleasePool::getInstance().clear();
    }

    // The shipped data, or a skip until it exists.
    static bool haveShippedData() {
        for (const char* file : {"data.json", "table.json", "store.json"}) {
            if (!vg::FileUtils::getInstance().isFileExist(std::string(SWIPEQUEST_DATA_DIR) + "/" + file)) return false;
        }
        return true;
    }
    static SimulatorOptions shipped(std::uint32_t seed) {
        SimulatorOptions options;
        options.dataDir = std::string(SWIPEQUEST_DATA_DIR) + "/";
        options.seed = seed;
        return options;
    }

    // The small data set of the model tests, in the writable directory.
    SimulatorOptions small(std::uint32_t seed) {
        const enginetest::DataSet data = enginetest::DataSet::standard();
        TempWritableDir::write(writable.path() + "data.json", data.json());
        TempWritableDir::write(writable.path() + "table.json", enginetest::kTableJson);
        TempWritableDir::write(writable.path() + "store.json", enginetest::kStoreJson);
        SimulatorOptions options;
        options.dataDir = writable.path();
        options.seed = seed;
        return options;
    }

    // A small-data run where nothing dies, so it is stalled from the start.
    SimulatorOptions stalled(std::uint32_t seed) {
        SimulatorOptions options = small(seed);
        options.hitsPerSecond = 0.0;
        options.stallSeconds = 3;
        return options;
    }
    // The game confirms an ascension only past zone 100.
    static void openZonesToAscend(Engine& engine) {
        for (int zone = static_cast<int>(engine.getZoneList()->count()); zone <= 100; ++zone) engine.addZoneList(zone);
    }

    TempWritableDir writable;

private:
    std::vector<std::string> savedSearchPaths;
};

TEST_F(SimulatorTest, FiveMinutesLeaveTheFirstZoneAndBuyHeroes) {
    if (!haveShippedData()) GTEST_SKIP() << "no shipped data yet";
    Simulator simulator(shipped(7));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    for (int second = 0; second < 300; ++second) {
        simulator.runSeconds(1);
        ASSERT_FALSE(negative(simulator.model().getCurrentGold())) << "at second " << second;
    }
    const SimulatorProgress now = simulator.progress();
    EXPECT_EQ(now.seconds, 300);
    EXPECT_GT(now.highestZone, 1);
    EXPECT_GE(now.heroesBought, 2);  // the clicking hero and at least one other
    EXPECT_GT(simulator.totals().heroLevelsBought, 0);
    EXPECT_GT(simulator.totals().kills, 0);
    EXPECT_FALSE(negative(simulator.totals().lowestGold));
}

// The pace the shipped data is tuned for. Prints the run for the balance.
TEST_F(SimulatorTest, HalfAnHourGetsBeyondZoneTen) {
    if (!haveShippedData()) GTEST_SKIP() << "no shipped data yet";
    Simulator simulator(shipped(1));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.runSeconds(1800);
    const SimulatorProgress now = simulator.progress();
    EXPECT_GT(now.highestZone, 10) << "kills " << simulator.totals().kills << ", DPS "
                                   << SpecialCalc::toAbbrevStdString(now.dps);
    EXPECT_GE(simulator.totals().bossKills, 2);
    EXPECT_FALSE(negative(simulator.totals().lowestGold));
}

// Each skill of the bar is cast as soon as it is owned and again whenever
// its cool-down ends; the model keeps the cool-down as the bar would.
TEST_F(SimulatorTest, TheSkillsAreCastWheneverTheyAreReady) {
    if (!haveShippedData()) GTEST_SKIP() << "no shipped data yet";
    Simulator simulator(shipped(1));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.runSeconds(1800);
    vg::Array* skills = simulator.model().getSkillInfos();
    int owned = 0;
    for (int skill : SimPlayer::kSkillsCast) {
        const vg::Dictionary* record = recordAccess::dictAt(skills, skill);
        if (!recordAccess::flagOf(record, "owned")) continue;
        ++owned;
        EXPECT_GT(recordAccess::intOf(record, "time"), 0) << "skill " << skill << " is ready and not cast";
    }
    ASSERT_GT(owned, 0);
    EXPECT_GE(simulator.totals().skillsCast, owned);
    // Energize and Reload are never cast.
    for (int skill : {7, 8}) EXPECT_EQ(recordAccess::intOf(recordAccess::dictAt(skills, skill), "time"), 0);
}

TEST_F(SimulatorTest, TheSameSeedPlaysTheSameRun) {
    const SimulatorOptions options = small(42);
    std::vector<SimulatorProgress> runs;
    std::vector<SimulatorTotals> totals;
    for (int run = 0; run < 2; ++run) {
        Simulator simulator(options);
        ASSERT_TRUE(simulator.start()) << simulator.error();
        simulator.runSeconds(240);
        runs.push_back(simulator.progress());
        totals.push_back(simulator.totals());
    }
    EXPECT_EQ(runs[0].highestZone, runs[1].highestZone);
    EXPECT_EQ(runs[0].heroLevels, runs[1].heroLevels);
    EXPECT_EQ(totals[0].kills, totals[1].kills);
    EXPECT_EQ(SpecialCalc::toStdString(runs[0].gold), SpecialCalc::toStdString(runs[1].gold));
    EXPECT_GT(totals[0].kills, 0);
}

// One hit a second cannot beat the first boss in its 30 seconds: the fight is
// lost one tick after the time ran out, the player is sent back one zone and
// farms there, and comes back once the boss looks beatable.
TEST_F(SimulatorTest, ALostBossFightSendsThePlayerBackOneZoneUntilTheBossCanBeBeaten) {
    SimulatorOptions options = small(3);
    options.hitsPerSecond = 1.0;
    options.waitForBosses = false;
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start()) << simulator.error();

    long bossEntered = -1;
    while (simulator.totals().bossFails == 0 && simulator.elapsedTicks() < 36000) {
        simulator.step();
        if (bossEntered < 0 && simulator.scene().currentZone == 5) bossEntered = simulator.elapsedTicks();
    }
    ASSERT_EQ(simulator.totals().bossFails, 1);
    ASSERT_GE(bossEntered, 0);
    const long fightTicks = simulator.elapsedTicks() - bossEntered;
    EXPECT_GE(fightTicks, 300);
    EXPECT_LE(fightTicks, 302);
    EXPECT_EQ(simulator.scene().currentZone, 4);
    EXPECT_EQ(simulator.scene().unlockedZoneCount, 5);
    EXPECT_EQ(simulator.model().getCurrentLevel(), 4);

    // Farming zone 4 until the boss falls.
    const int killsAtFail = simulator.totals().kills;
    while (simulator.totals().bossKills == 0 && simulator.elapsedTicks() < 36000 * 2) simulator.step();
    EXPECT_EQ(simulator.totals().bossKills, 1);
    EXPECT_GT(simulator.totals().kills, killsAtFail + 1);
    EXPECT_EQ(simulator.progress().highestZone, 6);
}

// The player meets the zone 5 boss only once it looks beatable: auto-next
// goes off before it, zone 4 is farmed, and the boss falls at the first fight.
TEST_F(SimulatorTest, ThePlayerWaitsBeforeABossUntilItLooksBeatable) {
    SimulatorOptions options = small(3);
    options.hitsPerSecond = 1.0;
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start()) << simulator.error();
    long farmed = 0;
    while (simulator.totals().bossKills == 0 && simulator.elapsedTicks() < 72000) {
        simulator.step();
        if (simulator.scene().unlockedZoneCount == 5 && simulator.scene().currentZone == 4) ++farmed;
    }
    EXPECT_EQ(simulator.totals().bossKills, 1);
    EXPECT_EQ(simulator.totals().bossFails, 0);
    EXPECT_GT(farmed, 10) << "zone 4 farmed with the boss open";
    EXPECT_EQ(simulator.progress().highestZone, 6);
}

// Gold of a trade while farming buys so much damage that every monster dies
// in the tick it appears, so one is always dying at the player's turn: the
// player must still go back to the boss (at the end of that death) and on.
TEST_F(SimulatorTest, AFarmingPlayerWhoKillsEveryMonsterAtOnceStillGoesBackToTheBoss) {
    SimulatorOptions options = small(3);
    options.hitsPerSecond = 1.0;
    options.waitForBosses = false;
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start()) << simulator.error();
    while (simulator.totals().bossFails == 0 && simulator.elapsedTicks() < 36000) simulator.step();
    ASSERT_EQ(simulator.totals().bossFails, 1);
    ASSERT_EQ(simulator.scene().currentZone, 4);

    // The gold comes in a death that lasts past the next turn (a death is
    // five ticks), so the turn that spends it is in one too.
    bool dyingBefore = simulator.monsterDying();
    for (;;) {
        simulator.step();
        const bool dying = simulator.monsterDying();
        if (dying && !dyingBefore && simulator.elapsedTicks() % 10 >= 6) break;
        dyingBefore = dying;
        ASSERT_LT(simulator.elapsedTicks(), 72000) << "no kill while farming";
    }
    simulator.model().gamePlay->UpdateTotalGold(SpecialCalc::toClickerNum(1e12));
    while (simulator.elapsedTicks() % 10 != 0) simulator.step();
    ASSERT_TRUE(simulator.monsterDying());
    EXPECT_EQ(simulator.scene().currentZone, 4) << "the death was cut short";
    const clickerNum monsterLife = simulator.model().calculateMonsterLife(4);
    ASSERT_GE(SpecialCalc::compareTwoNum(SpecialCalc::divTwoNum(simulator.model().getCurrentDPS(), 10.0), monsterLife), 0)
        << "the gold should buy a kill every tick";

    const int killsBefore = simulator.totals().kills;
    // The end of that death, counted, then the boss.
    for (int tick = 0; tick < 10 && simulator.totals().kills == killsBefore; ++tick) simulator.step();
    EXPECT_EQ(simulator.totals().kills, killsBefore + 1);
    EXPECT_EQ(simulator.scene().currentZone, 5);

    simulator.runSeconds(60);
    EXPECT_GE(simulator.totals().bossKills, 1);
    EXPECT_GT(simulator.progress().highestZone, 10);
    EXPECT_EQ(simulator.totals().bossFails, 1);
}

TEST_F(SimulatorTest, WithoutHitsNothingDies) {
    SimulatorOptions options = small(5);
    options.hitsPerSecond = 0.0;
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.runSeconds(120);
    EXPECT_EQ(simulator.totals().kills, 0);
    EXPECT_EQ(simulator.progress().highestZone, 1);
    EXPECT_EQ(SpecialCalc::toStdString(simulator.totals().goldGained), "0");
}

TEST_F(SimulatorTest, MissingDataIsReportedAndNothingIsPlayed) {
    SimulatorOptions options;
    options.dataDir = writable.path();  // empty
    Simulator simulator(options);
    EXPECT_FALSE(simulator.start());
    EXPECT_NE(simulator.error().find(".json"), std::string::npos) << simulator.error();
    simulator.runSeconds(10);
    EXPECT_EQ(simulator.elapsedTicks(), 0);
}

// A run saved as the game saves, then resumed by a new simulator, goes on
// from the very state it left.
TEST_F(SimulatorTest, AResumedRunGoesOnFromTheSavedState) {
    SimulatorOptions options = small(11);
    options.homeDir = writable.path();
    options.userId = 77;
    SimulatorProgress end;
    {
        Simulator first(options);
        ASSERT_TRUE(first.start()) << first.error();
        first.runSeconds(1800);
        first.saveNow();
        end = first.progress();
        ASSERT_GT(end.highestZone, 1);
    }
    options.resume = true;
    Simulator resumed(options);
    ASSERT_TRUE(resumed.start()) << resumed.error();
    const SimulatorProgress now = resumed.progress();
    EXPECT_EQ(SpecialCalc::toStdString(now.gold), SpecialCalc::toStdString(end.gold));
    EXPECT_EQ(now.zone, end.zone);
    EXPECT_EQ(now.highestZone, end.highestZone);
    EXPECT_EQ(now.levels, end.levels);
    EXPECT_EQ(now.upgradesOwned, end.upgradesOwned);
    EXPECT_EQ(now.heroSouls, end.heroSouls);
    EXPECT_EQ(now.pendingSouls, end.pendingSouls);
    EXPECT_EQ(SpecialCalc::toStdString(now.dps), SpecialCalc::toStdString(end.dps));
    resumed.runSeconds(60);
    EXPECT_TRUE(resumed.error().empty()) << resumed.error();
    EXPECT_GE(resumed.progress().highestZone, end.highestZone);
}

// The game's clock moves with simulated time from the start it is given and
// stamps the saves with it; once the run is over it is the system's again.
TEST_F(SimulatorTest, TheGameClockFollowsSimulatedTime) {
    SimulatorOptions options = small(12);
    options.startTime = 1.6e9;
    {
        Simulator simulator(options);
        ASSERT_TRUE(simulator.start()) << simulator.error();
        EXPECT_DOUBLE_EQ(vg::WallClock::nowSeconds(), 1.6e9);
        simulator.runSeconds(600);
        EXPECT_DOUBLE_EQ(vg::WallClock::nowSeconds(), 1.6e9 + 600.0);
        EXPECT_DOUBLE_EQ(simulator.clockNow(), 1.6e9 + 600.0);
        EXPECT_DOUBLE_EQ(savedAt(simulator.model().getSaveDataLocalString()), 1.6e9 + 600.0);
    }
    EXPECT_NEAR(vg::WallClock::nowSeconds(), systemSeconds(), 5.0);
}

// A resumed run starts at the moment of its save: away only as long as asked.
TEST_F(SimulatorTest, AResumedRunIsAwayOnlyAsLongAsAsked) {
    SimulatorOptions options = small(13);
    options.homeDir = writable.path();
    options.userId = 78;
    options.startTime = 1.6e9;
    SimulatorProgress end;
    {
        Simulator first(options);
        ASSERT_TRUE(first.start()) << first.error();
        first.runSeconds(900);
        first.saveNow();
        end = first.progress();
        ASSERT_GT(SpecialCalc::compareTwoNum(end.dps, 0.0), 0);
    }
    options.startTime.reset();
    options.resume = true;
    options.awaySeconds = 7200;
    Simulator resumed(options);
    ASSERT_TRUE(resumed.start()) << resumed.error();
    EXPECT_DOUBLE_EQ(vg::WallClock::nowSeconds(), 1.6e9 + 900.0 + 7200.0);
    EXPECT_EQ(resumed.scene().offlineSeconds, 7200);
    ASSERT_GT(SpecialCalc::compareTwoNum(resumed.scene().offlineGold, 0.0), 0);
    EXPECT_EQ(SpecialCalc::toStdString(resumed.progress().gold),
              SpecialCalc::toStdString(SpecialCalc::addTwoNum(end.gold, resumed.scene().offlineGold)));
}

// Without an explicit save the model's own cadence writes the files.
TEST_F(SimulatorTest, TheLocalSaveIsWrittenEverySavePeriod) {
    SimulatorOptions options = small(2);
    options.homeDir = writable.path();
    options.userId = 5;
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start()) << simulator.error();
    EXPECT_FALSE(vg::FileUtils::getInstance().isFileExist(FileOperation::getFilePath(5)));
    simulator.runSeconds(12);  // the fixture's period is 10 s
    EXPECT_TRUE(vg::FileUtils::getInstance().isFileExist(FileOperation::getFilePath(5)));
    EXPECT_TRUE(vg::FileUtils::getInstance().isFileExist(FileOperation::getFilePathBackUp(5)));
}

TEST_F(SimulatorTest, ResumingWithoutASaveIsAnError) {
    SimulatorOptions options = small(2);
    options.homeDir = writable.path();
    options.userId = 6;
    options.resume = true;
    Simulator simulator(options);
    EXPECT_FALSE(simulator.start());
    EXPECT_NE(simulator.error().find("no valid local save of user 6"), std::string::npos) << simulator.error();
}

// Stalled with souls pending: the player ascends, the souls go to ancients
// and the run starts over at the first zone.
TEST_F(SimulatorTest, AStalledRunWithPendingSoulsAscendsAndSpendsTheSouls) {
    SimulatorOptions options = stalled(4);
    options.ascendSouls = 5;
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start()) << simulator.error();
    Engine& engine = simulator.model();
    openZonesToAscend(engine);
    engine.addAscend(4);
    simulator.runSeconds(6);
    EXPECT_EQ(simulator.totals().ascensions, 0);  // below the threshold
    engine.addAscend(26);
    simulator.runSeconds(1);
    EXPECT_EQ(simulator.totals().ascensions, 1);
    EXPECT_EQ(simulator.progress().pendingSouls, 0);
    EXPECT_EQ(simulator.progress().zone, 1);
    EXPECT_GE(simulator.totals().ancientsSummoned, 1);
    EXPECT_GT(simulator.totals().ancientLevelsBought, 0);
    EXPECT_LT(simulator.progress().heroSouls, 30);
    EXPECT_GE(simulator.progress().heroSouls, 0);
    // Back at zone 1 the next ascension waits for zone 100 again.
    engine.addAscend(30);
    simulator.runSeconds(6);
    EXPECT_EQ(simulator.totals().ascensions, 1);
}

// Souls worth less than the rule's gain wait; the longer the stall, the less
// the player asks, so they go in the end. The souls then go to the DPS
// ancient, levelled with every soul.
TEST_F(SimulatorTest, SoulsWorthLittleWaitForALongerStallAndThenGoToTheDpsAncient) {
    SimulatorOptions options = stalled(4);
    options.soulGain = 0.25;
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start()) << simulator.error();
    Engine& engine = simulator.model();
    openZonesToAscend(engine);
    engine.addHerosoul(100);  // +1000 % DPS held
    engine.addAscend(10);     // +100 %: a gain of 9 %, asked 25 % after 3 s, 9.4 % after 8 s
    simulator.runSeconds(8);
    EXPECT_EQ(simulator.totals().ascensions, 0);
    simulator.runSeconds(4);
    ASSERT_EQ(simulator.totals().ascensions, 1);
    ASSERT_EQ(simulator.totals().runs.size(), 1u);
    EXPECT_EQ(simulator.totals().runs[0].souls, 10);
    EXPECT_EQ(simulator.totals().runs[0].highestZone, 101);
    EXPECT_GE(simulator.totals().runs[0].endSecond, 9);
    EXPECT_LE(simulator.totals().runs[0].endSecond, 11);
    EXPECT_EQ(simulator.totals().ancientsSummoned, 1);
    const int tharn = engine.ancientLevel(SimPlayer::kDpsAncientId - 1);
    EXPECT_GT(tharn, 50);
    EXPECT_EQ(simulator.totals().ancientLevelsBought, tharn - 1);
    EXPECT_EQ(simulator.progress().heroSouls, 0);
    // Nothing else was summoned.
    EXPECT_EQ(engine.getAncientInfos()->count(), 1u);
}

// The long game on the shipped data at 5 hits a second: the player ascends as
// progress stalls, each run reaches further than the one before, and no hour
// passes with nothing bought and no ascension. The goal, five ascensions in
// 72 h, is asked at its rate for the hours played, at least one.
TEST_F(SimulatorTest, TheLongGameAscendsAndEachRunGoesFurther) {
    if (!haveShippedData()) GTEST_SKIP() << "no shipped data yet";
    const double hours = longGameHours();
    SimulatorOptions options = shipped(1);
    const MemoryHome memory;
    options.homeDir = memory.path().empty() ? writable.path() : memory.path();
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.runSeconds(std::lround(hours * 3600.0));
    ASSERT_TRUE(simulator.error().empty()) << simulator.error();

    const SimulatorTotals& totals = simulator.totals();
    std::string runs;
    for (const SimulatorRun& run : totals.runs) {
        runs += " " + std::to_string(run.highestZone) + " (" + std::to_string(run.souls) + " souls)";
    }
    SCOPED_TRACE(std::to_string(hours) + " h, runs:" + runs);
    const int asked = std::max(1, static_cast<int>(std::ceil(hours * 5.0 / 72.0 - 1e-9)));
    EXPECT_GE(totals.ascensions, asked);
    ASSERT_EQ(totals.runs.size(), static_cast<std::size_t>(totals.ascensions));
    for (std::size_t run = 1; run < totals.runs.size(); ++run) {
        EXPECT_GT(totals.runs[run].highestZone, totals.runs[run - 1].highestZone) << "run " << run + 1;
    }
    for (const SimulatorRun& run : totals.runs) {
        EXPECT_GT(run.highestZone, 100);
        EXPECT_GT(run.souls, 0);
    }
    EXPECT_LT(totals.longestQuietSeconds, 3600);
    // The souls went to the DPS ancient.
    EXPECT_GT(simulator.model().ancientLevel(SimPlayer::kDpsAncientId - 1), 0);
}

}  // namespace
