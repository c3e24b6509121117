#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/EngineFixture.h"
#include "model/FileOperation.h"
#include "model/base/SpecialCalc.h"
#include "platform/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/Random.h"
#include "platform/TempWritableDir.h"
#include "tools/Simulator.h"

namespace {

bool negative(clickerNum value) { return SpecialCalc::compareTwoNum(value, 0.0) < 0; }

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
    SimulatorOptions options = small(4);
    options.hitsPerSecond = 0.0;  // nothing dies: stalled from the start
    options.ascendSouls = 5;
    options.stallSeconds = 3;
    Simulator simulator(options);
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.model().addAscend(4);
    simulator.runSeconds(6);
    EXPECT_EQ(simulator.totals().ascensions, 0);  // below the threshold
    simulator.model().addAscend(26);
    simulator.runSeconds(1);
    EXPECT_EQ(simulator.totals().ascensions, 1);
    EXPECT_EQ(simulator.progress().pendingSouls, 0);
    EXPECT_EQ(simulator.progress().zone, 1);
    EXPECT_GE(simulator.totals().ancientsSummoned, 1);
    EXPECT_GT(simulator.totals().ancientLevelsBought, 0);
    EXPECT_LT(simulator.progress().heroSouls, 30);
    EXPECT_GE(simulator.progress().heroSouls, 0);
}

}  // namespace
