/*
 * Checks how the engine turns its statistics into reached achievements, rewards, panel texts and
 * history numbers. A test starts a game from a list of goals, writes statistics straight into the
 * engine's fields and runs the check. It then reads the array of newly reached indexes and the
 * rows of the achievement table. That array keeps growing until setRichedArrayNullPointer empties
 * it, so a test that wants only the latest results clears it between checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"
#include "platform/base/Integer.h"
#include "platform/system/UserDefault.h"

using namespace enginetest;

namespace {

// Builds one achievement row as JSON text. The strings go in unescaped, so they must not contain
// quotes or backslashes. The target is passed as text because the row stores checkParams as a
// string, while rewardParams is written as a number.
std::string goal(int id, const std::string& check, const std::string& target, const std::string& reward = "addDps",
                 double rewardParams = 0, const std::string& description = "d") {
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"A" + std::to_string(id) + "\",\"description\":\"" +
           description + "\",\"checkFunction\":\"" + check + "\",\"checkParams\":\"" + target +
           "\",\"fileName\":\"a\",\"rewardFunction\":\"" + reward + "\",\"rewardParams\":" +
           std::to_string(rewardParams) + ",\"rewardText\":\"r\",\"isShow\":1,\"flavorText\":\"f\"}";
}

// Copies the pending achievements out as plain table indexes, counted from 0 and not the ids of
// the rows. A null array, which the engine returns when nothing is pending, gives an empty vector.
std::vector<int> reachedIndexes(Engine& engine) {
    std::vector<int> out;
    vg::Array* reached = engine.getRichedAchievementArray();
    for (std::size_t i = 0; reached && i < reached->count(); ++i) {
        out.push_back(TypeConverter::getInstance()->getIntValue(reached->objectAtIndex(i)));
    }
    return out;
}

class AchievementTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CurrentLanguage::getInstance()->readLanguageJson(vg::JsonConverter::dictionaryFrom(
            R"x({"chdata":{"Engine_cpp_2":"Share!","Engine_cpp_3":"Hold %s gold.","Engine_cpp_4":"Gold %s (%.1f%%)",)x"
            R"x("Engine_cpp_7":"Zone %s (%.1f%%)","Engine_cpp_33":"Defeat %s monsters.",)x"
            R"x("Engine_cpp_34":"Defeated %s (%.1f%%)"}})x"));
        // The notation setting lives in a singleton shared by the whole process. It is switched
        // off because the expected texts use grouped digits such as 1,000, and the earlier value
        // is put back in TearDown.
        auto& settings = vg::UserDefault::getInstance();
        savedNotation = settings.getBoolForKey("UseScientNotation", false);
        settings.setBoolForKey("UseScientNotation", false);
    }
    void TearDown() override {
        // Restored before the base fixture is torn down, so a later test finds the setting as it
        // was.
        vg::UserDefault::getInstance().setBoolForKey("UseScientNotation", savedNotation);
        EngineTest::TearDown();
    }

    // Starts a game whose achievement table holds just these goals, in this order. The position in
    // the vector is therefore the index that reachedIndexes reports and achievement() takes.
    Engine& withGoals(const std::vector<std::string>& goals) {
        DataSet data = DataSet::standard();
        data.achievements = goals;
        return startGame(data);
    }
    static vg::Dictionary* achievement(Engine& engine, std::size_t index) {
        return row(engine.achievementTable.get(), index);
    }

    bool savedNotation = false;
};

}  // namespace

TEST_F(AchievementTest, EveryCheckFunctionComparesItsStatistic) {
    // Pairs each check name with a setter for the one statistic it should read. The position in
    // this array is also the row index in the table, which the loop below relies on.
    const struct {
        const char* check;
        std::function<void(Engine&, int)> set;  // the statistic to a value
    } checks[] = {
        {"gold", [](Engine& e, int v) { e.currentGold = big(v); }},
        {"highestFinishedZone", [](Engine& e, int v) { e.highestZone = v; }},
        {"maxDps", [](Engine& e, int v) { e.currentDps = big(v); }},
        {"mostClicksPerSecond", [](Engine& e, int v) { e.mostClickPerSec = v; }},
        {"mostCritsPerSecond", [](Engine& e, int v) { e.mostTotalCriticalClicksPerSec = v; }},
        {"numWorldResets", [](Engine& e, int v) { e.worldAscensions = v; }},
        {"totalBossKills", [](Engine& e, int v) { e.totalBossKill = v; }},
        {"totalClicks", [](Engine& e, int v) { e.totalClick = v; }},
        {"totalGold", [](Engine& e, int v) { e.totalGold = big(v); }},
        {"totalHeroLevels", [](Engine& e, int v) { e.totalHeroLevels = v; }},
        {"totalKills", [](Engine& e, int v) { e.totalMonsterKill = v; }},
        {"treasureChestsKilled", [](Engine& e, int v) { e.treasureChests = v; }},
        {"totalUpgrades", [](Engine& e, int v) { e.upgradePurchased = v; }},
    };
    std::vector<std::string> goals;
    for (std::size_t i = 0; i < std::size(checks); ++i) {
        goals.push_back(goal(static_cast<int>(i) + 1, checks[i].check, "1000000"));
    }
    // Its target is 0, which a statistic of 0 would already meet, so this row stays unowned only
    // if the unknown name itself is refused.
    goals.push_back(goal(99, "someoneElsesCheck", "0"));
    Engine& engine = withGoals(goals);

    // Every statistic starts one below the target of 1000000, so the first check must reach
    // nothing.
    for (const auto& check : checks) check.set(engine, 999999);
    EXPECT_EQ(engine.checkAchievement(0), 0);
    for (std::size_t i = 0; i < std::size(checks); ++i) {
        SCOPED_TRACE(checks[i].check);
        // Drops the index reached in the previous round. Without this the array would grow to {0,
        // 1, ...} and the comparison with the single index i would fail.
        engine.setRichedArrayNullPointer();
        checks[i].set(engine, 1000000);
        EXPECT_EQ(engine.checkAchievement(0), 1);
        // Only row i may appear: a check wired to the wrong statistic would report another row
        // here or none at all.
        EXPECT_EQ(reachedIndexes(engine), std::vector<int>{static_cast<int>(i)});
        EXPECT_TRUE(flag(achievement(engine, i), "owned"));
    }
    // An unknown check is never reached.
    EXPECT_FALSE(flag(achievement(engine, std::size(checks)), "owned"));
}

TEST_F(AchievementTest, ReachedTogetherInTableOrderEachRewardPaidOnce) {
    Engine& engine = withGoals({goal(1, "totalKills", "100", "addSouls", 5), goal(2, "totalClicks", "50"),
                                goal(3, "totalKills", "10", "addSouls", 3), goal(4, "totalKills", "1000")});
    // 250 kills meet the targets 100 and 10 but not 1000, and 10 clicks miss 50, so rows 0 and 2
    // are reached.
    engine.totalMonsterKill = 250;
    engine.totalClick = 10;
    // The result is 1 although two rows are reached together, so it tells that something was
    // reached and is no count.
    EXPECT_EQ(engine.checkAchievement(0), 1);
    EXPECT_EQ(reachedIndexes(engine), (std::vector<int>{0, 2}));
    // Both soul rewards are paid in the same check: 5 + 3 = 8.
    EXPECT_EQ(engine.getHeroSouls(), 8);
    EXPECT_EQ(text(achievement(engine, 0), "progress"), "");

    engine.setRichedArrayNullPointer();
    // The statistics still meet both targets, but owned rows are skipped, so the souls stay at 8.
    EXPECT_EQ(engine.checkAchievement(0), 0);
    EXPECT_EQ(engine.getHeroSouls(), 8);
    EXPECT_EQ(engine.getRichedAchievementArray(), nullptr);
}

TEST_F(AchievementTest, GoldGoalIsReachedAtExactlyItsTargetAndKept) {
    Engine& engine = withGoals({goal(1, "gold", "1000000", "addDps", 10)});
    // The amount is added to the current gold, and the goal is checked within the same call: no
    // checkAchievement call stands between this and the owned flags read below.
    engine.setChangeCurrentGold(big(500000.0));
    EXPECT_FALSE(flag(achievement(engine, 0), "owned"));
    engine.setChangeCurrentGold(big(500000.0));  // exactly 1e6
    EXPECT_TRUE(flag(achievement(engine, 0), "owned"));
    // The reward takes part in the DPS multiplier at once.
    EXPECT_NEAR(engine.globalDpsMultiplier, 1.1, 1e-9);
    // Ownership must not be taken back by a later check, whatever has become of the gold that
    // earned it.
    engine.checkCurrentGold(big(1000000.0), 1);
    engine.checkAchievement(0);
    EXPECT_TRUE(flag(achievement(engine, 0), "owned"));
}

TEST_F(AchievementTest, ReachedAchievementsWaitUntilTheSceneTakesThem) {
    Engine& engine = withGoals({goal(1, "totalKills", "10"), goal(2, "totalClicks", "10")});
    engine.totalMonsterKill = 10;
    EXPECT_EQ(engine.checkAchievement(0), 1);
    // A second check before the scene has announced the first adds to it.
    engine.totalClick = 10;
    EXPECT_EQ(engine.checkAchievement(0), 1);
    EXPECT_EQ(reachedIndexes(engine), (std::vector<int>{0, 1}));
    EXPECT_EQ(engine.checkAchievement(0), 0);
    EXPECT_EQ(reachedIndexes(engine), (std::vector<int>{0, 1}));

    engine.setRichedArrayNullPointer();
    EXPECT_EQ(engine.getRichedAchievementArray(), nullptr);
}

TEST_F(AchievementTest, DiamondPurchaseReachesTheSupporterAchievement) {
    Engine& engine = withGoals({goal(39, "mostClicksPerSecond", "100"), goal(40, "mostClicksPerSecond", "100"),
                                goal(41, "totalClicks", "100")});
    EXPECT_EQ(engine.checkAchievement(0), 0);
    // All statistics are still below 100, so only the purchase can reach a goal. It reaches the
    // row with id 40, at index 1; its neighbours 39 and 41 guard against picking the wrong row.
    scene.diamondPurchased = true;
    EXPECT_EQ(engine.checkAchievement(0), 1);
    EXPECT_EQ(reachedIndexes(engine), std::vector<int>{1});
}

TEST_F(AchievementTest, TextsShowTargetAndProgress) {
    Engine& engine = withGoals({goal(1, "totalKills", "1000"), goal(2, "highestFinishedZone", "10", "addDps", 0,
                                                                     "Reach zone %s."),
                                goal(3, "gold", "0"), goal(4, "highestFinishedZone", "5", "addDps", 0, "%n%s%s")});
    engine.totalMonsterKill = 250;
    engine.highestZone = 4;
    engine.setAchievementDescriptions();
    vg::Dictionary* kills = achievement(engine, 0);
    EXPECT_EQ(text(kills, "description"), "Defeat 1,000 monsters.");
    // The percentage is the statistic over the target, 250 / 1000, with one decimal.
    EXPECT_EQ(text(kills, "progress"), "Defeated 250 (25.0%)");
    EXPECT_EQ(text(kills, "shareRewardText"), "Share!");
    vg::Dictionary* zone = achievement(engine, 1);
    EXPECT_EQ(text(zone, "description"), "Reach zone 10.");
    EXPECT_EQ(text(zone, "progress"), "Zone 4 (40.0%)");
    // A target of 0 shows no percent of it; a broken format reads nothing.
    EXPECT_EQ(text(achievement(engine, 2), "progress"), "Gold 0 (0.0%)");
    // The format is "%n%s%s" with one argument, the target 5. The first %s takes it, while %n and
    // the second %s, which has no argument left, each print as <?>.
    EXPECT_EQ(text(achievement(engine, 3), "description"), "<?>5<?>");

    // Rebuilt later the own format is the data's; owned ones show no progress.
    engine.highestZone = 10;
    // Zone 10 meets the target of 10, so the row becomes owned and its progress text is emptied on
    // the rebuild. The kills row is still open and keeps its progress.
    engine.checkAchievement(0);
    engine.setAchievementDescriptions();
    EXPECT_EQ(text(zone, "description"), "Reach zone 10.");
    EXPECT_EQ(text(zone, "progress"), "");
    EXPECT_EQ(text(kills, "progress"), "Defeated 250 (25.0%)");
}

TEST_F(AchievementTest, StatisticsForThePanel) {
    Engine& engine = withGoals({});
    engine.totalClick = 500;
    engine.mostClickPerSec = 12;
    engine.totalMonsterKill = 300;
    engine.totalBossKill = 7;
    engine.treasureChests = 4;
    engine.totalGold = big(1.5e21);
    engine.upgradePurchased = 9;
    engine.highestZone = 77;
    engine.totalHeroLevels = 4321;
    // The panel shows whole percent, rounded: 0.126 is 12.6 %, shown as 13.
    engine.criticalClickChance = 0.126;
    engine.criticalClickMultiplier = 18;
    engine.totalCriticalClicks = 40;
    engine.mostTotalCriticalClicksPerSec = 3;
    engine.worldAscensions = 2;
    engine.goldSacrificedInWA = big(5e20);
    engine.dpsSacrificedinWA = big(6e6);
    engine.heroSouls = 30;
    // Together with the 30 souls this gives the heroSoulBonus below: 30 x 10 = 300, plus 2 levels
    // of 11, makes 322.
    setAncient(engine, 13, 2);
    engine.goldGainedHistory.clear();
    // Seventy seconds of gold, oldest first. The last sixty hold 2 each, which makes 120; counting
    // even one of the first ten would add 1000.
    for (int second = 0; second < 70; ++second) engine.goldGainedHistory.push_back(big(second < 10 ? 1000.0 : 2.0));
    engine.timePlaySinceFirstClick = static_cast<long>(now) - 7200;
    engine.timePlaySinceLastAscension = static_cast<long>(now) - 60;
    // Moves the clock by part of a second after the start times are set. The played times must
    // still be exactly 7200 and 60.
    now += 0.75;

    vg::RefPtr<vg::Dictionary> infos = engine.getHistoryInfos();
    const struct {
        const char* key;
        double value;
    } numbers[] = {
        {"totalClick", 500},         {"mostClickPerSec", 12},        {"totalMonsterKill", 300},
        {"totalBossKill", 7},        {"treasureChests", 4},          {"upgradePurchased", 9},
        {"highestZone", 77},         {"totalHeroLevels", 4321},      {"criticalClickChance", 13},
        {"criticalClickMultiplier", 18}, {"totalCriticalClicks", 40}, {"mostCriticalClickPerSec", 3},
        {"worldAscensions", 2},      {"timePlaySinceFirstClick", 7200}, {"timePlaySinceLastAScension", 60},
        {"heroSouls", 30},           {"heroSoulBonus", 322},
    };
    for (const auto& entry : numbers) EXPECT_EQ(number(infos.get(), entry.key), entry.value) << entry.key;
    EXPECT_EQ(text(infos.get(), "totalGold"), digits(engine.totalGold));
    EXPECT_EQ(text(infos.get(), "goldSacrificedInWA"), digits(engine.goldSacrificedInWA));
    // This amount is written with all its digits and without separators, unlike the achievement
    // texts.
    EXPECT_EQ(text(infos.get(), "dpsSacrificedInWA"), "6000000");
    EXPECT_EQ(text(infos.get(), "goldGainedLast60Sec"), "120");  // the oldest ten are past the minute
    EXPECT_EQ(digits(engine.goldGainedLast60Sec), "120");
}

TEST_F(AchievementTest, LocalTimeIsTheClockInWholeSeconds) {
    // The fraction .9 tells cutting off from rounding, which would give 1700000124.
    now = 1700000123.9;
    EXPECT_DOUBLE_EQ(Engine::makeTimeValue(), 1700000123.0);
}
