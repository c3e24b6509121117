/*
 * Plays the skills bar in a running scene: casts, ticking cool-downs, resets, time away, the
 * one-key order, touches, locks and music. Most tests cast a skill, let seconds pass and compare
 * its timer with the game's skill states, the labels and the model. A cast sets the timer to the
 * full cool-down, and the effect takes up the first part of that same countdown. The timers are
 * also mirrored into the model's "time" field, from which a rebuilt bar picks them up.
 */
#include "battle/SkillQuenceLayer.h"
#include "battle/SkillsFixture.h"
#include "platform/base/Integer.h"
#include "platform/system/NotificationCenter.h"
#include "platform/media/AudioEngine.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using namespace skillstest;
using recordAccess::intOf;
using recordAccess::setNumber;

namespace {

class SkillsBarTest : public SkillsTest {};

TEST_F(SkillsBarTest, ACastRunsItsEffectThenWaitsOutTheCoolDown) {
    startScene();
    cast(1);
    EXPECT_EQ(timer(1).remaining, 600);
    EXPECT_EQ(game->skillStates[1], 1);
    EXPECT_TRUE(bar().timerLabel(1)->isVisible());
    EXPECT_EQ(bar().timerLabel(1)->getString(), "10:00");
    game->currentDps = bigNumbers::big(100);
    driver.advance(0.2, 0.1);
    EXPECT_FLOAT_EQ(game->dpsSkillMultiplier, 2.0f);

    // 30 ticks bring 600 down to 570, which still counts as in effect; the 31st gives 569 and ends
    // it.
    seconds(30);
    EXPECT_EQ(game->skillStates[1], 1) << "still 570 left";
    seconds(1);
    EXPECT_EQ(game->skillStates[1], 0) << "the effect ends after 31 ticks";
    EXPECT_EQ(timer(1).remaining, 569);
    EXPECT_EQ(intOf(skill(1), "time"), 569) << "the model keeps the cool-down";

    const int before = timer(1).remaining;
    cast(1);
    EXPECT_EQ(timer(1).remaining, before) << "refused while it cools down";
}

TEST_F(SkillsBarTest, CastsChangeClickDamageAndTheDpsCoefficient) {
    startScene();
    const double coefficient = game->engine->getDpsCoefficient();
    cast(5);
    // The float literal matters. 0.05f widened to double differs from 0.05 by far more than
    // EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(game->engine->getDpsCoefficient(), coefficient + 0.05f);
    // Skill 7 only arms the boost, and the next cast uses it up: skill 6 gets state 2, where an
    // ordinary cast gives 1.
    cast(7);
    EXPECT_TRUE(game->skillBoostArmed);
    cast(6);
    EXPECT_EQ(game->skillStates[6], 2) << "boosted: click damage x 6";
    EXPECT_FALSE(game->skillBoostArmed);
    EXPECT_EQ(bar().skillButton(7)->getChildByName("btnChild"), nullptr) << "the armed marker left";
    EXPECT_NE(bar().skillButton(6)->getChildByName("btnChild"), nullptr) << "the boosted cast's ring";
}

TEST_F(SkillsBarTest, TheResetSkillResetsTheLastCastOrTheTwoLatestAfterTheBoost) {
    startScene();
    // Skill 8 after skill 3 whose effect is over: skill 3 is ready at once.
    cast(3);
    // Long enough for the effect of skill 3 to end. Only then does the reset clear the timer at
    // once; during an effect it just marks the skill as pending, as the last part of this test
    // shows.
    seconds(40);
    cast(8);
    EXPECT_EQ(timer(3).remaining, 0);
    EXPECT_TRUE(game->skillResetUsed);
    EXPECT_EQ(bar().lastCastSkill, -1);
    EXPECT_FALSE(bar().timerLabel(3)->isVisible()) << "it looks ready";
    driver.tap(centreOf(bar().skillButton(3)));
    EXPECT_EQ(timer(3).remaining, 1800) << "and a tap casts it";

    // Skill 8 after skill 7 (boost armed): the two latest of 0-6 are reset.
    timer(8).remaining = 0;
    cast(0);
    // The pauses give the casts different ages. When the reset comes, skill 0 is 50 seconds old,
    // skill 2 is 45 and skill 4 is 40, so 4 and 2 are the latest two.
    seconds(5);
    cast(2);
    seconds(5);
    cast(4);
    seconds(40);
    cast(7);
    cast(8);
    EXPECT_FALSE(game->skillBoostArmed);
    EXPECT_EQ(timer(4).remaining, 0) << "the latest, effect over";
    EXPECT_EQ(timer(2).remaining, 0) << "the second latest, effect over";
    EXPECT_GT(timer(0).remaining, 0) << "older: untouched";

    // A reset during the effect lets the skill be cast again under a hidden label.
    timer(8).remaining = 0;
    cast(1);
    cast(8);
    EXPECT_TRUE(timer(1).resetPending);
    EXPECT_FALSE(bar().timerLabel(1)->isVisible());
    cast(1);
    // The second cast starts a full cool-down and uses up the pending mark.
    EXPECT_EQ(timer(1).remaining, 600);
    EXPECT_FALSE(timer(1).resetPending);
}

TEST_F(SkillsBarTest, ResettingTheDpsSkillTakesOffAnHour) {
    startScene();
    struct Case {
        int remaining, expected;
    } cases[] = {{3650, 50}, {3000, 0}, {57600, 54000}};
    for (const Case& c : cases) {
        timer(5).remaining = c.remaining;
        // No cast was made here to show the label, so the test shows it itself; otherwise the
        // check for a hidden label would prove nothing.
        bar().timerLabel(5)->setVisible(true);
        bar().resetCoolDownTimeAtIndex(5);
        EXPECT_EQ(timer(5).remaining, c.expected) << c.remaining;
        EXPECT_EQ(bar().timerLabel(5)->isVisible(), c.expected > 0) << c.remaining;
    }
}

TEST_F(SkillsBarTest, CoolDownsSurviveARebuildAndFollowRateChanges) {
    // The lambda writes the times into the model's skill records, as if left over from an earlier
    // session, and the bar takes them up when the scene starts.
    startScene([](Engine& engine) {
        setNumber(recordAccess::dictAt(engine.getSkillInfos(), 0), "time", 250);
        setNumber(recordAccess::dictAt(engine.getSkillInfos(), 2), "time", 999999);
    });
    EXPECT_EQ(timer(0).remaining, 250);
    EXPECT_TRUE(bar().timerLabel(0)->isVisible());
    EXPECT_EQ(timer(2).remaining, 1800) << "a stored time above the full cool-down is lowered";

    cast(1);
    seconds(10);
    // Builds the buttons and timers anew in the middle of a cool-down.
    game->createSkillItems();
    EXPECT_EQ(timer(1).remaining, 590) << "read back from the model";

    setNumber(skill(1), "cooldownRate", -0.5);
    bar().UpdateSkillButtons();
    EXPECT_EQ(timer(1).fullCoolDown, 300);
    // 10 seconds were used up before the change, so 300 - 10 = 290 remain and the effect still
    // ends on time.
    EXPECT_EQ(timer(1).remaining, 290);
    EXPECT_EQ(timer(3).remaining, 0) << "an idle skill stays idle";

    setNumber(skill(1), "cooldownRate", -2.0);
    bar().UpdateSkillButtons();
    EXPECT_EQ(timer(1).fullCoolDown, 1) << "never below one second";
}

TEST_F(SkillsBarTest, TimeAwayCountsOnceAndNeverEndsACoolDown) {
    startScene();
    cast(0);
    cast(4);
    vg::NotificationCenter& centre = vg::NotificationCenter::getInstance();
    centre.postNotification("ResumeCountDown", vg::Integer::create(100));
    EXPECT_EQ(timer(0).remaining, 500);
    EXPECT_EQ(timer(4).remaining, 3500);
    // A notification without an amount, or with a negative one, leaves the timers as they are.
    centre.postNotification("ResumeCountDown");
    centre.postNotification("ResumeCountDown", vg::Integer::create(-40));
    EXPECT_EQ(timer(0).remaining, 500);
    // Timers stop at 1, so the next ordinary tick brings them to 0 and also clears the state and
    // hides the label. Skill 3 was idle and is not raised to 1.
    centre.postNotification("ResumeCountDown", vg::Integer::create(100000));
    EXPECT_EQ(timer(0).remaining, 1);
    EXPECT_EQ(timer(4).remaining, 1);
    EXPECT_EQ(timer(3).remaining, 0);
    seconds(1);
    EXPECT_EQ(timer(0).remaining, 0);
    EXPECT_EQ(game->skillStates[0], 0);
    EXPECT_EQ(game->skillStates[4], 0);
    EXPECT_FALSE(bar().timerLabel(4)->isVisible());
}

TEST_F(SkillsBarTest, TheStoreResetLeavesRunningEffectsAlone) {
    startScene();
    EXPECT_FALSE(bar().CheckCDResetStatus()) << "nothing cools down";
    cast(2);
    cast(5);
    EXPECT_FALSE(bar().CheckCDResetStatus()) << "an effect runs";
    seconds(31);
    // Skill 5 has an effect window of 3600 seconds and is still inside it. That does not hold the
    // reset back, and its timer drops to 1 below like that of skill 2.
    EXPECT_TRUE(bar().CheckCDResetStatus());
    cast(3);
    // As the model's completed trade of the reset item calls it.
    static_cast<IGamePlay*>(game)->ResetCoolDownTimes();
    EXPECT_EQ(timer(2).remaining, 1);
    EXPECT_EQ(timer(5).remaining, 1);
    EXPECT_EQ(timer(3).remaining, 1800) << "its effect runs";
    EXPECT_EQ(bar().skillMusicCount, 0);
    seconds(1);
    EXPECT_EQ(timer(2).remaining, 0);
    EXPECT_EQ(timer(5).remaining, 0);
}

TEST_F(SkillsBarTest, OneKeyCastsTheStoredOrderFromTheOpenedRow) {
    // Skill 2 has turn 1 and skill 1 has turn 2; the others are left out. The last cast being
    // skill 1 shows that the turns decide, not the positions.
    storedOrder = "0,2,1,0,0,0,0,0,0";
    startScene();
    EXPECT_EQ(game->skillSequence, (std::vector<int>{0, 2, 1, 0, 0, 0, 0, 0, 0}));
    driver.tap(bar().getToggleButton());
    // Lets the row finish opening, because the one-key button is tapped at its place in the open
    // row.
    driver.advance(0.1);
    ASSERT_TRUE(bar().upperRowOpen);
    EXPECT_FLOAT_EQ(game->hitBox().origin.y, 0.28f * 640) << "the open row shrinks the hit box";
    ASSERT_TRUE(bar().getOneKeyButton()->isVisible());
    EXPECT_FALSE(bar().getOneKeyButton()->getChildByTag(103)->isVisible()) << "an order is set: no +";
    driver.tap(centreOf(bar().getOneKeyButton()));
    EXPECT_EQ(timer(2).remaining, 1800);
    EXPECT_EQ(timer(1).remaining, 600);
    EXPECT_EQ(bar().lastCastSkill, 1) << "2 first, then 1";
    EXPECT_EQ(timer(0).remaining, 0);
}

TEST_F(SkillsBarTest, TapsCastAndLongPressesOpenTheInfoPopupOrTheEditor) {
    startScene();
    const vg::Vec2 button0 = centreOf(bar().skillButton(0));
    driver.tap(button0);
    EXPECT_EQ(timer(0).remaining, 600) << "a tap casts";

    driver.touchBegan(0, centreOf(bar().skillButton(1)));
    // 0.6 seconds opens the popup, while the 0.3 seconds further down is too short for that. There
    // the release over another button is what stops the cast, for both buttons.
    driver.advance(0.6);
    driver.touchEnded(0, centreOf(bar().skillButton(1)));
    EXPECT_EQ(game->infoPopupKind, 6);
    EXPECT_EQ(game->infoPopupIndex, 1);
    EXPECT_EQ(timer(1).remaining, 0) << "the long press is not a tap";

    driver.touchBegan(0, centreOf(bar().skillButton(2)));
    driver.advance(0.3);
    driver.touchEnded(0, centreOf(bar().skillButton(3)));
    EXPECT_EQ(timer(2).remaining, 0) << "moved to another button";
    EXPECT_EQ(timer(3).remaining, 0);

    {
        // The gate stays closed as long as this object lives. The braces end it here, so the taps
        // after the block reach the bar again.
        ModalGate::Hold closed = game->closeTouchGate();
        driver.tap(centreOf(bar().skillButton(4)));
        EXPECT_EQ(timer(4).remaining, 0) << "the scene's touches are off";
    }

    driver.tap(bar().getToggleButton());
    driver.advance(0.1);
    driver.tap(centreOf(bar().getOneKeyButton()));
    EXPECT_NE(game->getChildByTag(SkillQuenceLayer::kTag), nullptr) << "no order yet: + opens the editor";
    driver.tap(centreOf(bar().skillButton(4)));
    EXPECT_EQ(timer(4).remaining, 0) << "the editor blocks the bar";
}

TEST_F(SkillsBarTest, LockedSkillsUnlockWithAnAlertAndCannotBeCast) {
    owned[3] = false;
    startScene();
    EXPECT_EQ(bar().skillButton(3)->getOpacity(), 250);
    driver.tap(centreOf(bar().skillButton(3)));
    EXPECT_EQ(timer(3).remaining, 0);
    // Emptied so that the count of one below can only come from the unlocking.
    game->alertQueue.clear();
    recordAccess::setFlag(skill(3), "owned", true);
    // Changing the model's flag does not by itself alter the button; this call compares the two,
    // brightens the button and queues the alert.
    bar().UpdateSkillButtons();
    EXPECT_EQ(bar().skillButton(3)->getOpacity(), 255);
    EXPECT_EQ(game->alertQueue.size(), 1u);
    driver.tap(centreOf(bar().skillButton(3)));
    EXPECT_EQ(timer(3).remaining, 1800);
}

TEST_F(SkillsBarTest, SkillMusicHoldsUntilTheLastEffectEnds) {
    startScene();
    vg::AudioEngine& audio = vg::AudioEngine::getInstance();
    cast(0);
    cast(2);
    EXPECT_EQ(bar().skillMusicCount, 2);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // Emptied after the casts, so an entry found later must have been added when the last effect
    // ended.
    services->music.clear();
    seconds(30);
    EXPECT_EQ(bar().skillMusicCount, 0);
    EXPECT_FALSE(services->music.empty()) << "the zone's music came back";
    cast(1);
    // Counted while the effect of skill 1 runs, since the list has to be empty again once 31
    // seconds have passed.
    const std::size_t nodes = bar().effectNodes.size();
    EXPECT_GE(nodes, 4u) << "laser and progress bar";
    seconds(31);
    EXPECT_TRUE(bar().effectNodes.empty());
}

}  // namespace
