/*
 * Drives the engine one recorded second at a time and checks when the player counts as idle, what
 * that adds to DPS and gold, and what a stretch of play or an absence pays. The ancient levels and
 * the DPS are set before the quiet seconds are fed, because the bonuses are worked out when idle
 * begins. Expected amounts follow from the zone 1 figures of 10 life and 1 gold, so they can be
 * recomputed by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"

using namespace enginetest;

namespace {

class IdleGoldTest : public EngineTest {
protected:
    // Seconds without a hit, as the battle scene reports them.
    static void quietSeconds(Engine& engine, int seconds) {
        // Idle detection counts calls, not clock time, so a loop can stand for minutes of play.
        for (int i = 0; i < seconds; ++i) engine.setClickCount(0, 0);
    }
    // Zone 1, no chest due, the given hero DPS.
    Engine& gameWithDps(double dps) {
        Engine& engine = startGame();
        engine.treasureChestTarget = 50;
        // This writes the DPS directly. calculateClickingInfo() works from heroDpsSum instead, so
        // a test that calls it must set that field too.
        engine.currentDps = big(dps);
        return engine;
    }
};

}  // namespace

TEST_F(IdleGoldTest, SteppedPercentScale) {
    // Nine levels at 25 give 225, level 10 adds 24 for 249, and level 20 adds 23 to 465 for 488.
    // Negative levels are not clamped: -2 gives -50.
    const struct {
        int level;
        double value;
    } cases[] = {{0, 0},     {1, 25},     {9, 225},    {10, 249},   {19, 465},   {20, 488},
                 {50, 1145}, {99, 2025},  {100, 2040}, {150, 2790}, {-2, -50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_DOUBLE_EQ(Engine::calculateIdleDesc(c.level), c.value);
    }
    // The step per level falls by one every ten levels, then stays at 15.
    for (int level = 1; level <= 120; ++level) {
        const double step = Engine::calculateIdleDesc(level) - Engine::calculateIdleDesc(level - 1);
        // The integer division keeps the step at 24 for levels 10 to 19. The loop must pass 110 to
        // tell the fixed 15 from the falling step, which would give 14 there.
        EXPECT_DOUBLE_EQ(step, level < 100 ? 25 - level / 10 : 15) << level;
    }
}

TEST_F(IdleGoldTest, SixtyQuietSecondsMakeThePlayerIdle) {
    Engine& engine = gameWithDps(100);
    setAncient(engine, 2, 5);  // idle DPS: S(5) = 125 %
    setAncient(engine, 1, 3);  // idle gold: S(3) = 75 %
    quietSeconds(engine, 60);
    EXPECT_FALSE(engine.idleState);  // sixty seconds recorded, not yet tested
    quietSeconds(engine, 1);
    EXPECT_TRUE(engine.idleState);
    EXPECT_EQ(engine.getIdleState(), 1);
    EXPECT_EQ(digits(engine.idleDps), "125");
    // The idle DPS comes on top of the normal DPS: 100 + 125 = 225.
    EXPECT_EQ(digits(engine.getCurrentDPS()), "225");
    EXPECT_NEAR(toDouble(engine.getIdleGold()), 0.75 * toDouble(engine.calculateMonsterGold(1, false)), 1e-9);

    // While idle every click recomputation refreshes the idle DPS.
    engine.heroDpsSum = big(200.0);
    engine.calculateClickingInfo();
    EXPECT_EQ(digits(engine.idleDps), "250");
}

TEST_F(IdleGoldTest, IdleWithoutTheAncientsGivesNoBonus) {
    Engine& engine = gameWithDps(100);
    quietSeconds(engine, 61);
    EXPECT_TRUE(engine.idleState);
    // The flag only records the quiet minute, while getIdleState() reports a bonus in force, so
    // without ancients 1 and 2 the two differ.
    EXPECT_EQ(engine.getIdleState(), 0);
    EXPECT_EQ(digits(engine.getCurrentDPS()), "100");
    EXPECT_EQ(digits(engine.getIdleGold()), "0");
}

TEST_F(IdleGoldTest, OneHitInTheLastMinuteKeepsThePlayerActive) {
    Engine& engine = gameWithDps(100);
    setAncient(engine, 2, 1);
    engine.setClickCount(1, 0);
    // The hit and these 59 seconds fill the window of 60. The next call tests that window and then
    // pushes the hit out, so only the call after it finds sixty quiet seconds.
    quietSeconds(engine, 59);
    quietSeconds(engine, 1);  // the hit is still among the last 60 seconds
    EXPECT_FALSE(engine.idleState);
    quietSeconds(engine, 1);
    EXPECT_TRUE(engine.idleState);
}

TEST_F(IdleGoldTest, AHitEndsIdleAndTheNextIdleNeedsSixtyMoreSeconds) {
    Engine& engine = gameWithDps(100);
    setAncient(engine, 2, 1);
    setAncient(engine, 1, 1);
    quietSeconds(engine, 600);
    ASSERT_EQ(engine.getIdleState(), 1);
    engine.setIdleCancel();
    EXPECT_EQ(engine.getIdleState(), 0);
    EXPECT_FALSE(engine.idleDpsActive);
    EXPECT_FALSE(engine.idleGoldActive);
    EXPECT_EQ(digits(engine.idleDps), "0");
    EXPECT_EQ(digits(engine.getIdleGold()), "0");
    // Were the old quiet seconds kept, the very next quiet call would make the player idle again.
    EXPECT_TRUE(engine.clickHistory.empty());
    quietSeconds(engine, 60);
    EXPECT_FALSE(engine.idleState);
    quietSeconds(engine, 1);
    EXPECT_TRUE(engine.idleState);
}

TEST_F(IdleGoldTest, GoldForSecondsOfPlay) {
    // Zone 1: 10 life, 1 gold; at 20 DPS a kill takes 0.5 + 0.5 s.
    const struct {
        const char* what;
        double dps;
        int ancient2, ancient1, ancient6, ancient9, ancient11;
        double expected;
    } cases[] = {
        {"no DPS", 0, 0, 0, 0, 0, 0, 0},
        {"plain", 20, 0, 0, 0, 0, 0, 14400 * 1.09},
        {"idle DPS ancient", 10, 4, 0, 0, 0, 0, 14400 * 1.09},  // 10 x 2 = 20
        {"idle gold ancient", 20, 0, 4, 0, 0, 0, 14400 * 1.09 * 2},
        {"chest ancients", 20, 0, 0, 2, 0, 5, 14400 * (1 + 2 * 0.01 * 19)},
        {"ancient 9", 20, 0, 0, 0, 4, 0, 14400 * 1.09 * 1.09},
    };
    // No quiet seconds are fed, yet both idle ancients count in getInAppGold(). Level 4 gives S(4)
    // = 100 %, which doubles the DPS or the gold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine& engine = gameWithDps(c.dps);
        setAncient(engine, 2, c.ancient2);
        setAncient(engine, 1, c.ancient1);
        setAncient(engine, 6, c.ancient6);
        setAncient(engine, 9, c.ancient9);
        setAncient(engine, 11, c.ancient11);
        EXPECT_NEAR(toDouble(engine.getInAppGold(14400)), c.expected, 1e-6 * (1 + c.expected));
    }
}

TEST_F(IdleGoldTest, OfflineGoldPaysCappedTimeAway) {
    const struct {
        const char* what;
        long away;
        int ancient30;
        int ancient29;
        int ancient28;
        double relic23;
        bool paid;
        double gold;
    } cases[] = {
        {"one minute", 60, 0, 0, 0, 0, false, 0},
        {"just over a minute", 61, 0, 0, 0, 0, true, 61 * 1.09},
        {"three days", 259200, 0, 0, 0, 0, true, 28800 * 1.09},
        {"three days with ancient 30", 259200, 100, 0, 0, 0, true, 172800 * 1.09},
        {"offline ancient", 1000, 0, 0, 4, 0, true, 1000 * 1.09 * 2},
        {"offline DPS ancient", 1000, 0, 4, 0, 0, true, 1000 / 0.75 * 1.09},
        {"relic 23 adds whole times", 1000, 0, 0, 0, 1, true, 1000 / 0.75 * 1.09},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine& engine = gameWithDps(20);
        setAncient(engine, 30, c.ancient30);
        setAncient(engine, 29, c.ancient29);
        setAncient(engine, 28, c.ancient28);
        if (c.relic23 > 0) equipRelic({{23, c.relic23}});
        scene.offlineGold.clear();
        scene.calls.clear();
        engine.checkOfflineTime(c.away);
        // This returns the answer of the notice popup, not an amount of gold.
        EXPECT_EQ(engine.calculateOfflineGold(), 0);
        ASSERT_FALSE(scene.calls.empty());
        EXPECT_EQ(scene.calls.front(), "PopUpServerNotice");
        ASSERT_EQ(scene.offlineGold.size(), c.paid ? 1u : 0u);
        if (c.paid) {
            EXPECT_NEAR(toDouble(scene.offlineGold[0]), c.gold, 1e-6 * c.gold);
            EXPECT_EQ(scene.count("GetOfflineGold:"), 1);
            // The scene is told the full time away, even where the paid time was capped at 28800
            // or 172800 seconds.
            EXPECT_NE(scene.calls.back().find(":" + std::to_string(c.away)), std::string::npos);
        }
        // The relics live in a singleton outside the engine, so an equipped relic 23 would
        // otherwise raise the DPS of later games.
        RelicItemHandle::destoryInstance();
    }
}

TEST_F(IdleGoldTest, OfflineWithoutDpsPaysZeroAndNoticeResultComesBack) {
    Engine& engine = gameWithDps(0);
    // The login answer stores the time away and starts the payout itself, and with no DPS a payout
    // of zero is still reported.
    engine.getLoginStatus(5000);
    EXPECT_EQ(engine.getOfflineTime(), 5000);
    ASSERT_EQ(scene.offlineGold.size(), 1u);
    EXPECT_EQ(digits(scene.offlineGold[0]), "0");

    scene.noticeResult = 1;
    engine.checkOfflineTime(30);
    EXPECT_EQ(engine.calculateOfflineGold(), 1);
}
