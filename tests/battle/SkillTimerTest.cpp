/*
 * Checks the arithmetic of a single skill's cool-down and the reading of stored skill orders, as
 * tables of input and expected value without a scene. Times are whole seconds that count down to
 * 0, where the skill is idle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/SkillQuenceLayer.h"
#include "battle/SkillTimer.h"

TEST(SkillTimerTest, CoolDownFollowsTheRateAndNeverFallsBelowOneSecond) {
    struct Case {
        int skill;
        float rate;
        int expected;
    } cases[] = {{0, 0.0f, 600}, {0, -0.5f, 300}, {5, 0.0f, 57600},      {2, -0.05f, 1710}, {0, -1.0f, 1},
                 {0, -3.0f, 1},  {8, 0.5f, 5400}, {0, std::nanf(""), 1}, {4, -0.9999f, 1},  {-1, 0.0f, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(SkillTimer::coolDownFor(c.skill, c.rate), c.expected) << c.skill << " at " << c.rate;
    }
}

TEST(SkillTimerTest, ARunningCoolDownKeepsTheEndOfItsEffect) {
    struct Case {
        int remaining, newFull, expected;
    } cases[] = {{590, 300, 290}, {0, 300, 0}, {200, 300, 200}, {300, 300, 300}, {590, 900, 890}};
    for (const Case& c : cases) {
        SkillTimer timer(0);
        timer.remaining = c.remaining;
        timer.changeCoolDown(c.newFull);
        EXPECT_EQ(timer.remaining, c.expected) << c.remaining << " -> " << c.newFull;
        EXPECT_EQ(timer.fullCoolDown, c.newFull);
    }
}

TEST(SkillTimerTest, TimeAwayNeverEndsACoolDown) {
    struct Case {
        int remaining, away, expected;
    } cases[] = {{600, 100, 500}, {600, 100000, 1}, {600, 600, 1}, {600, -50, 600}, {0, 100, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        SkillTimer timer(1);
        timer.remaining = c.remaining;
        timer.subtractAway(c.away);
        EXPECT_EQ(timer.remaining, c.expected) << c.remaining << " away " << c.away;
    }
}

TEST(SkillTimerTest, StartValuesAndTheEffectWindow) {
    EXPECT_EQ(SkillTimer(0).effectDuration, 30);
    EXPECT_EQ(SkillTimer(5).effectDuration, 3600);
    EXPECT_EQ(SkillTimer(7).effectDuration, 0);
    SkillTimer timer(1);
    // 600 - 30 = 570 is the last value that still counts as in effect.
    timer.remaining = 570;
    EXPECT_TRUE(timer.inEffect());
    timer.remaining = 569;
    EXPECT_FALSE(timer.inEffect());
}

TEST(SkillOrderTest, StoredOrdersAreReadSafely) {
    struct Case {
        std::string text;
        std::vector<int> expected;
    } cases[] = {
        {"0,0,0,0,0,0,0,0,0", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"2,0,1,0,0,0,0,0,0", {2, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"3,1", {3, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"garbage", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"12,-3,x5,4,,9", {0, 0, 0, 4, 9, 0, 0, 0, 0}},
        {"1,2,3,4,5,6,7,8,9,1,2", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"99999999999999999999,7", {0, 7, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(SkillQuenceLayer::parseOrder(c.text), c.expected) << c.text;
    EXPECT_EQ(SkillQuenceLayer::formatOrder({0, 2, 0, 0, 1, 0, 0, 3, 0}), "0,2,0,0,1,0,0,3,0");
}
