/*
 * Exercises the battle scene from the arrival of the saved game to the fatal exit, mostly by
 * setting the scene's own fields and then calling one of its steps directly. Tests on the scene
 * begin with start() and work on play_; what the scene does to the outside is read back from
 * services_, which records sounds, music, retries and ends. Time moves when a test calls a tick
 * such as UpdateStatusTimer or uses advance(). Rules with many edge values, such as swipes, crits
 * and the coin split, are tables run by one parameterized test. Monster life is a percentage, so
 * damage is chosen against a round monsterMaxLife.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/BattleFixture.h"
#include "battle/GameStyle.h"
#include "platform/base/TextFormat.h"
#include "battle/CoinSplit.h"
#include "battle/LevelLayer.h"
#include "battle/SceneButtons.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "services/bridge/AuthSupport.h"
#include "services/bridge/NativeResultHandler.h"
#include "platform/system/UserDefault.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using namespace bigNumbers;

namespace {

// Expected wording is looked up by key instead of being written out, so the checks hold for
// whichever language is loaded.
std::string text(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }
double toDouble(clickerNum n) { return SpecialCalc::toDouble(n); }

class GamePlayTest : public BattleFixture {};

TEST_F(GamePlayTest, TheSavedGameBuildsTheSceneAndStartsBothTicks) {
    // start(false) stops before the saved game arrives, which leaves the busy overlay up and the
    // ticks unscheduled. That state has to be checked before arriveSavedGame() moves the scene on.
    ASSERT_NE(start(false), nullptr);
    EXPECT_TRUE(services_->busy);
    EXPECT_FALSE(play_->hasSavedGame());
    EXPECT_FALSE(play_->isScheduled("GamePlay.tick"));
    arriveSavedGame();
    EXPECT_FALSE(services_->busy);
    ASSERT_TRUE(play_->hasSavedGame());
    EXPECT_TRUE(play_->isScheduled("GamePlay.tick"));
    EXPECT_TRUE(play_->isScheduled("GamePlay.second"));
    EXPECT_FALSE(ConfigData::getInstance()->notInBattle);
    EXPECT_EQ(play_->currentZone, 1);
    EXPECT_EQ(play_->unlockedZoneCount, 1);
    EXPECT_EQ(life(), 100.0f);
    EXPECT_NE(play_->getLeftPanel(), nullptr);
    EXPECT_EQ(play_->openPanelIndex, 0);
    EXPECT_FALSE(play_->introMonsterPending);
    EXPECT_FALSE(play_->engine->newAccount);
    // These 30 slots are reused in turn, which ACoinSlotTakenOverIsPaidFirstAndNoCoinIsPaidTwice
    // relies on.
    EXPECT_EQ(play_->coinSprites.size(), 30u);
    EXPECT_EQ(play_->zoneNameLabel->getString(), play_->zoneName + " lv 1");
}

// A scene the game ended before showing (during the fade to it) must not be
// kept by the SDK's handler: it would be released after the engine has gone.
TEST_F(GamePlayTest, OnlyAShownSceneHoldsTheSdkSignInHandler) {
    NativeEvent& event = AuthSupport::instance()->authEvent;
    // Gives the scene the installed handler reports to, or null when no handler is set or it is of
    // another type. It asks the event afresh on each call, so the same lambda serves before,
    // during and after the scene's life.
    auto ownerOf = [&event]() -> GamePlay* {
        auto* handler = dynamic_cast<NativeResultHandler<GamePlay>*>(event.getResultHandler());
        return handler ? handler->owner() : nullptr;
    };
    {
        GamePlay::Wiring wiring;
        wiring.services = services_;
        wiring.panels = std::make_shared<GamePanels>();
        wiring.popups = std::make_shared<GamePopups>();
        // The scene is created but never run by the director. The RefPtr keeps it alive through
        // the check, so a null owner means it did not register, not that it has already gone.
        vg::RefPtr<vg::Scene> unseen(GamePlay::scene(std::move(wiring)));
        EXPECT_EQ(ownerOf(), nullptr);
    }
    GamePlay* play = start();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(ownerOf(), play);
    // Leaving the stage must take the handler away again, otherwise the event would keep pointing
    // at a scene that has ended.
    vg::Director::getInstance().clearScenes();
    EXPECT_EQ(ownerOf(), nullptr);
}

TEST_F(GamePlayTest, AFailedDownloadOpensTheRetryBoxAndBuildsNothing) {
    ASSERT_NE(start(false), nullptr);
    // A non-zero result stands for failure here. The scene must stay unbuilt: no saved game, no
    // tick and no life bar, with notInBattle still true.
    play_->DownloadedAllServerInfos(1);
    EXPECT_EQ(services_->retries, 1);
    EXPECT_FALSE(play_->hasSavedGame());
    EXPECT_FALSE(play_->isScheduled("GamePlay.tick"));
    EXPECT_TRUE(ConfigData::getInstance()->notInBattle);
    EXPECT_EQ(play_->lifeBar, nullptr);
    // Retrying shows the busy overlay again.
    ASSERT_TRUE(services_->retry);
    services_->retry();
    EXPECT_TRUE(services_->busy);
}

TEST_F(GamePlayTest, UiScaleFollowsTheAspectRatio) {
    EXPECT_FLOAT_EQ(gamestyle::uiScaleFor(vg::Size(1280, 720)), 720.0f / 640.0f);
    EXPECT_FLOAT_EQ(gamestyle::uiScaleFor(vg::Size(1024, 768)), 1024.0f / 960.0f);
}

// ---- Swipes ------------------------------------------------------------

struct StrokeCase {
    const char* name;
    // Positions are x values passed through inBox(), and the last one is also where the finger
    // lifts.
    std::vector<float> xs;  // the first one starts the stroke
    int hits;
};

class SwipeTest : public BattleFixture, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(SwipeTest, AStrokeHitsOnceAndOnlyAReversalStartsANewOne) {
    ASSERT_NE(start(), nullptr);
    // The life is huge so that no hit can kill the monster midway, which would block swipes and
    // spoil the count.
    play_->monsterMaxLife = big(1e12);
    const StrokeCase& c = GetParam();
    // Stroke state is set by hand so a case does not depend on what start() left: anchored at the
    // first x, heading right, with no hit made yet. A first move to the left therefore counts as a
    // reversal.
    play_->swipeAnchorX = c.xs.front();
    play_->swipeLastX = c.xs.front();
    play_->swipeDirection = 1;
    play_->strokeHit = false;
    play_->hitsThisSecond = 0;
    driver_.touchBegan(0, inBox(c.xs.front()));
    for (std::size_t i = 1; i < c.xs.size(); ++i) driver_.touchMoved(0, inBox(c.xs[i]));
    driver_.touchEnded(0, inBox(c.xs.back()));
    EXPECT_EQ(play_->hitsThisSecond, c.hits) << c.name;
}

// A hit needs more than 50 pixels from the anchor: 550 misses from 500 and 551 hits. A reversal
// moves the anchor to the first point after the turn, not to the turning point. In 750, 740, 689
// the anchor becomes 740, and 51 pixels make a second hit; with 690 it is only 50, although 60
// from the peak. In ReversalsOnlyReanchor every move after the first turns back, so the anchor
// keeps moving and no further hit comes.
INSTANTIATE_TEST_SUITE_P(
    Strokes, SwipeTest,
    ::testing::Values(StrokeCase{"SixtyPixels", {500, 560}, 1}, StrokeCase{"OnInTheSameDirection", {500, 560, 750}, 1},
                      StrokeCase{"ExactlyFifty", {500, 550}, 0}, StrokeCase{"FiftyOne", {500, 551}, 1},
                      StrokeCase{"ReversalStartsANewStroke", {500, 560, 750, 740, 689}, 2},
                      StrokeCase{"ReversalNotFarEnough", {500, 560, 750, 740, 690}, 1},
                      StrokeCase{"ReversalsOnlyReanchor", {500, 560, 500, 560, 500}, 1},
                      StrokeCase{"LongStrokesBothWays", {500, 560, 800, 700, 600, 700, 800}, 3},
                      StrokeCase{"OutsideTheBoxIsIgnored", {500, 300, 200, 100}, 0}),
    [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

TEST_F(GamePlayTest, SwipeHitsFallBackToOneAfterThirtyNine) {
    ASSERT_NE(start(), nullptr);
    play_->monsterMaxLife = big(1e12);
    // One below 40 is the edge: the next swipe hit sets the counter to 1 instead of 40. The same
    // start value is used again below for an auto click, which does reach 40.
    play_->hitsThisSecond = 39;
    play_->swipeAnchorX = play_->swipeLastX = 500;
    driver_.touchBegan(0, inBox(500));
    driver_.touchMoved(0, inBox(600));
    EXPECT_EQ(play_->hitsThisSecond, 1);
    // Auto clicks keep counting past 39.
    play_->hitsThisSecond = 39;
    // The second argument marks the click as automatic, and that is what exempts it from the
    // fallback.
    play_->DoOneClickMonster(vg::Vec2(), true, 2);
    EXPECT_EQ(play_->hitsThisSecond, 40);
}

TEST_F(GamePlayTest, SwipesDoNothingWhileTheTouchGateIsClosed) {
    ASSERT_NE(start(), nullptr);
    play_->monsterMaxLife = big(1e12);
    play_->swipeAnchorX = play_->swipeLastX = 500;
    {
        // Holds add up, and the gate opens when the last one goes. The first is released by hand
        // and the second by leaving the block, so both ways of letting go are covered.
        ModalGate::Hold first = play_->closeTouchGate();
        ModalGate::Hold second = play_->closeTouchGate();
        first.release();
        // The second popup still holds the gate.
        EXPECT_FALSE(play_->touchListener->isEnabled());
        // A whole stroke, with its end, is played while the gate is closed, so no half-finished
        // touch carries over into the stroke made after it opens.
        driver_.touchBegan(0, inBox(500));
        driver_.touchMoved(0, inBox(600));
        driver_.touchEnded(0, inBox(600));
        EXPECT_EQ(play_->hitsThisSecond, 0);
    }
    EXPECT_TRUE(play_->touchListener->isEnabled());
    driver_.touchBegan(0, inBox(500));
    driver_.touchMoved(0, inBox(600));
    EXPECT_EQ(play_->hitsThisSecond, 1);
}

// ---- Damage, crits and combo -------------------------------------------

struct CritCase {
    const char* name;
    float chance;
    int skill2, skill6;
    std::uint32_t roll;
    double damage;
    bool critical;
};

class CritTest : public BattleFixture, public ::testing::WithParamInterface<CritCase> {};

TEST_P(CritTest, TheRollAndTheSkillsGiveTheClickDamage) {
    ASSERT_NE(start(), nullptr);
    const CritCase& c = GetParam();
    play_->monsterMaxLife = big(1e6);
    play_->clickDamage = big(1);
    play_->critDamage = big(10);
    play_->critChance = c.chance;
    play_->skillStates[2] = c.skill2;
    play_->skillStates[6] = c.skill6;
    play_->critsThisSecond = 0;
    // Fixes the next random number, so the outcome depends on the roll in the case alone.
    scriptRandom({c.roll});
    play_->UpdateLifeStatusByClick();
    // Damage is not returned, so it is worked back from the life lost: 10 damage of 1e6 leaves
    // 99.999 percent. The tolerance of 0.05 takes up the rounding of the percentage and is still
    // far below the smallest damage of 1.
    const double dealt = (100.0 - life()) / 100.0 * 1e6;
    EXPECT_NEAR(dealt, c.damage, 0.05) << c.name;
    EXPECT_EQ(play_->critsThisSecond, c.critical ? 1 : 0) << c.name;
}

// The roll must be below the chance in percent: with 0.1 a roll of 9 is a crit and 10 is not.
// Skill 2 adds 50 points, which moves the edge to 60. The last two cases check the damage factors:
// 60 is six times the crit damage of 10, and 6 is six times the plain click of 1.
INSTANTIATE_TEST_SUITE_P(
    Rolls, CritTest,
    ::testing::Values(CritCase{"RollUnderTheChance", 0.1f, 0, 0, 9, 10, true},
                      CritCase{"RollAtTheChance", 0.1f, 0, 0, 10, 1, false},
                      CritCase{"SkillTwoAddsFifty", 0.1f, 1, 0, 59, 10, true},
                      CritCase{"SkillTwoLimit", 0.1f, 1, 0, 60, 1, false},
                      CritCase{"BoostedTwoAndSkillSix", 0.1f, 2, 1, 0, 60, true},
                      CritCase{"BoostedSixWithoutCrit", 0.0f, 0, 2, 0, 6, false}),
    [](const ::testing::TestParamInfo<CritCase>& info) { return info.param.name; });

TEST_F(GamePlayTest, AClickOnADeadMonsterDoesNothing) {
    ASSERT_NE(start(), nullptr);
    // This is the state between a kill and the next monster: no life left and swipes blocked. A
    // click then must not count a second kill.
    play_->lifeBar->setPercentage(0);
    play_->swipesBlocked = true;
    const int kills = play_->zoneKills;
    play_->UpdateLifeStatusByClick();
    EXPECT_EQ(play_->zoneKills, kills);
    EXPECT_EQ(life(), 0.0f);
}

TEST_F(GamePlayTest, TheComboHoldsTenSecondsThenMeltsInTwentySteps) {
    ASSERT_NE(start(), nullptr);
    play_->comboRate = 0.001;
    play_->comboCount = 40;
    play_->comboHoldSeconds = 10;
    play_->comboBoard->setVisible(true);
    std::vector<int> counts;
    // Ten ticks of holding, twenty of melting and one more. A step is a twentieth of the combo at
    // the start of the melt, so 40 loses 2 a second: index 10 gives 38 and index 29, the twentieth
    // step, gives 0.
    for (int second = 0; second < 31; ++second) {
        play_->UpdateOneSecondStatusTimer(1);
        counts.push_back(play_->comboCount);
    }
    for (int second = 0; second < 10; ++second) EXPECT_EQ(counts[second], 40) << second;
    EXPECT_EQ(counts[10], 38);
    EXPECT_EQ(counts[11], 36);
    EXPECT_EQ(counts[29], 0);
    EXPECT_FALSE(play_->comboBoard->isVisible());
}

TEST_F(GamePlayTest, TheFirstTwoHitsOfAComboCarryNoBonus) {
    ASSERT_NE(start(), nullptr);
    play_->monsterMaxLife = big(1e12);
    // The rate depends on the engine's state and may be zero. In that case no combo builds up at
    // all, so the expectations below branch on it instead of assuming a bonus.
    const double r = play_->engine->getBonusRateDpsAndDamage();
    for (int hit = 1; hit <= 3; ++hit) {
        play_->DoOneClickMonster(vg::Vec2(), false, 1);
        if (hit <= 2 || r <= 0) {
            EXPECT_EQ(play_->comboBonusRate, 0.0) << hit;
        } else {
            // The bonus uses the full count, so the third hit jumps straight from nothing to three
            // times the rate.
            EXPECT_DOUBLE_EQ(play_->comboBonusRate, r * 3);
        }
    }
    EXPECT_EQ(play_->comboCount, r > 0 ? 3 : 0);
}

// ---- Kills and coins ---------------------------------------------------

struct SplitCase {
    const char* name;
    double gold;
    int liveCoins, monsterId;
    bool tenfold;
    std::vector<double> values;
};

class CoinSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CoinSplitTest, TheGoldFallsIntoCoins) {
    const SplitCase& c = GetParam();
    const std::vector<clickerNum> values = CoinSplit::split(big(c.gold), c.liveCoins, c.monsterId, c.tenfold);
    ASSERT_EQ(values.size(), c.values.size()) << c.name;
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(toDouble(values[i]), c.values[i], 1e-6) << c.name << i;
}

// Ordinary gold falls into up to four coins, with whole values and the remainder on the first
// ones: 10 becomes 3, 3, 2, 2. The fraction is dropped, so 3.7 pays 3, except below 1, where one
// coin carries 0.4. Five coins lying still allow four new ones, but six allow only one. Monster 30
// drops six coins even with 20 lying, and a tenfold kill drops a single coin.
INSTANTIATE_TEST_SUITE_P(
    Kills, CoinSplitTest,
    ::testing::Values(SplitCase{"ThreePointSeven", 3.7, 0, 1, false, {1, 1, 1}},
                      SplitCase{"UnderOne", 0.4, 0, 1, false, {0.4}},
                      SplitCase{"TenInFour", 10, 2, 1, false, {3, 3, 2, 2}},
                      SplitCase{"LargeGoldQuarters", 123456, 5, 1, false, {30864, 30864, 30864, 30864}},
                      SplitCase{"ManyLyingGivesOne", 100, 6, 1, false, {100}},
                      SplitCase{"TreasureChestSix", 30, 20, 30, false, {5, 5, 5, 5, 5, 5}},
                      SplitCase{"TenfoldOneCoin", 500, 0, 1, true, {500}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST_F(GamePlayTest, ACoinSlotTakenOverIsPaidFirstAndNoCoinIsPaidTwice) {
    ASSERT_NE(start(), nullptr);
    const double before = toDouble(play_->engine->getCurrentGold());
    double dropped = 0;
    // Quick kills: the 30 slots wrap while coins still lie.
    for (int kill = 0; kill < 40; ++kill) {
        play_->monsterGold = big(100);
        play_->monsterId = 1;
        play_->tenfoldGoldMonster = false;
        // The expected split is taken before the kill, because it depends on liveCoins and the
        // kill changes that number.
        for (const clickerNum& v : CoinSplit::split(big(100), play_->liveCoins, 1, false)) dropped += toDouble(v);
        play_->lifeBar->setPercentage(100);
        play_->UpdateMonsterLifeTimer(0, big(1), true, false);
        EXPECT_GE(play_->liveCoins, 0);
        EXPECT_LE(play_->liveCoins, 30);
        // The death movement's end, without waiting for it.
        play_->monsterLayer->finishKillAnimation();
    }
    // Long enough for the last coins to be collected. Only then can the gold gained be compared
    // with the gold dropped: a lost coin would make it smaller and a coin paid twice larger.
    advance(5);
    EXPECT_EQ(play_->liveCoins, 0);
    EXPECT_NEAR(toDouble(play_->engine->getCurrentGold()) - before, dropped, 1e-6);
}

TEST_F(GamePlayTest, AnOverkillKillsOnce) {
    ASSERT_NE(start(), nullptr);
    const int kills = play_->zoneKills;
    play_->UpdateMonsterLifeTimer(0, big(1e9), false, false);
    // A second blow lands while the monster is still dying, with life below zero. It must not
    // start another death.
    play_->UpdateMonsterLifeTimer(-50, big(1e9), true, false);
    EXPECT_TRUE(play_->swipesBlocked);
    EXPECT_EQ(play_->hpLabel->getString(), "Dead!");
    // Lets the death movement finish; the kill is counted once, swipes open again and the next
    // monster stands at full life.
    advance(3);
    EXPECT_EQ(play_->zoneKills, kills + 1);
    EXPECT_FALSE(play_->swipesBlocked);
    EXPECT_EQ(life(), 100.0f);
}

TEST_F(GamePlayTest, TheDpsTickDealsATenthAndNothingToADeadMonster) {
    ASSERT_NE(start(), nullptr);
    play_->monsterMaxLife = big(1000);
    play_->currentDps = big(100);
    // The boosted state 2 of this skill multiplies the DPS by 4.
    play_->skillStates[1] = 2;
    play_->comboBonusRate = 0.5;
    play_->UpdateStatusTimer(0.1f);
    // 100 x 4 / 10 x 1.5 = 60 of 1000.
    EXPECT_NEAR(life(), 94.0f, 1e-3);
    EXPECT_EQ(play_->dpsSkillMultiplier, 4.0f);
    play_->lifeBar->setPercentage(0);
    play_->UpdateStatusTimer(0.1f);
    EXPECT_EQ(life(), 0.0f);
}

// ---- Boss clock --------------------------------------------------------

struct BossCase {
    const char* name;
    bool autoNext;
};

class BossClockTest : public BattleFixture, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossClockTest, ABossAliveAtZeroIsHandledOneTickLater) {
    ASSERT_NE(start(), nullptr);
    const BossCase& c = GetParam();
    // A count of one puts the zone in its boss state, where the clock runs. With no DPS, any
    // change of life must come from the clock and not from damage.
    play_->zoneMonsterCount = 1;
    play_->currentDps = clickerNum();
    play_->bossTimeLeft = 0.05f;
    play_->useAutoNext = c.autoNext;
    play_->lifeBar->setPercentage(40);
    play_->UpdateStatusTimer(0.1f);
    // The tick of 0.1 is longer than the 0.05 left, so the time is cut off at zero instead of
    // going negative. The boss keeps its 40 percent until the next tick handles the timeout.
    EXPECT_EQ(play_->bossTimeLeft, 0.0f);
    EXPECT_EQ(life(), 40.0f);
    play_->UpdateStatusTimer(0.1f);
    if (c.autoNext) {
        EXPECT_FALSE(play_->useAutoNext);
        // The default passed is true, so a missing key would fail here: the switch must really
        // have been written to the settings as false.
        EXPECT_FALSE(vg::UserDefault::getInstance().getBoolForKey("UseAutoNext", true));
        ASSERT_TRUE(play_->bossFailText);
        EXPECT_EQ(play_->bossFailText->getCString(), text("GamePlayScene_cpp_4"));
    } else {
        EXPECT_EQ(play_->bossTimeLeft, static_cast<float>(play_->engine->getBossKillTime(play_->currentZone)));
        EXPECT_EQ(life(), 100.0f);
    }
    EXPECT_EQ(play_->bossTimeLabel->getString(), vg::formatText("%0.1fsec", play_->bossTimeLeft));
}

INSTANTIATE_TEST_SUITE_P(Clock, BossClockTest,
                         ::testing::Values(BossCase{"AutoNextGoesBack", true}, BossCase{"RestartsTheBoss", false}),
                         [](const ::testing::TestParamInfo<BossCase>& info) { return info.param.name; });

// ---- Damage texts ------------------------------------------------------

TEST_F(GamePlayTest, DamageTextsRiseNoHigherThanTheTopBarsButtons) {
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(play_->sceneButtons, nullptr);
    // Finds the lowest bottom edge among the three buttons. Their boxes are in the parent's
    // coordinates, so each edge is converted to world space before they are compared.
    float barBottom = play_->visibleSize.height;
    for (auto which : {SceneButtons::Settings, SceneButtons::Ranking, SceneButtons::Messages}) {
        vg::Node* button = play_->sceneButtons->button(which);
        barBottom = std::min(
            barBottom, button->getParent()->convertToWorldSpace(vg::Vec2(0, button->getBoundingBox().getMinY())).y);
    }
    for (bool critical : {false, true}) {
        // The two damages read differently on screen, so the search by text below cannot take the
        // normal label for the critical one.
        const clickerNum damage = bigNumbers::big(critical ? 123456 : 789);
        const std::string shown = play_->bigText(damage);
        play_->showDamageTexts = true;
        play_->UpdateMonsterLifeTimer(99, damage, false, critical);
        vg::Label* label = nullptr;
        for (const auto& child : play_->getChildren()) {
            auto* candidate = dynamic_cast<vg::Label*>(child.get());
            if (candidate && candidate->getString() == shown) label = candidate;
        }
        ASSERT_NE(label, nullptr) << shown;
        float highest = 0;
        // Half a second at 60 frames, keeping the highest top edge the label reaches.
        for (int frame = 0; frame < 30 && label->getParent(); ++frame) {
            highest = std::max(highest, label->getBoundingBox().getMaxY());
            advance(1.0 / 60.0);
        }
        // The lower bound shows that a rising text was really measured; without it, a highest
        // value of 0 would pass the check against the bar.
        EXPECT_GT(highest, 0.5f * play_->visibleSize.height) << shown;
        EXPECT_LE(highest, barBottom) << shown;
    }
}

// ---- Alerts ------------------------------------------------------------

TEST_F(GamePlayTest, AlertsShowOneAtATimeAndAtMostNineWait) {
    ASSERT_NE(start(), nullptr);
    // Of twelve alerts, number 0 is shown, 1 and 2 are dropped and 3 to 11 wait. The newest nine
    // survive and the older waiting ones give way.
    for (int i = 0; i < 12; ++i) play_->ShowAlertMessage("alert " + std::to_string(i));
    play_->UpdateStatusTimer(0.1f);
    ASSERT_NE(play_->alertLabel, nullptr);
    EXPECT_EQ(play_->alertLabel->getString(), "alert 0");
    EXPECT_EQ(play_->alertQueue.size(), 9u);
    EXPECT_EQ(play_->alertQueue.front(), "alert 3");
    // A tick while it shows changes nothing.
    play_->UpdateStatusTimer(0.1f);
    EXPECT_EQ(play_->alertQueue.size(), 9u);
    // By now the first alert has left and the next in the queue has taken its place, without
    // another message being added.
    advance(1.45);
    ASSERT_NE(play_->alertLabel, nullptr);
    EXPECT_EQ(play_->alertLabel->getString(), "alert 3");
}

TEST_F(GamePlayTest, TheAlertSoundFollowsThePrefixAndThePlayerReadsWhatFollowsIt) {
    ASSERT_NE(start(), nullptr);
    // An empty shown text means that only the absence of the prefix is checked. The last case has
    // a colon but no known prefix, so it must stay whole.
    const struct {
        std::string message;
        int sound;
        std::string shown;
    } cases[] = {
        {text("GamePlayScene_cpp_9") + ":x", 4, "x"},
        {text("GamePlayScene_cpp_8") + ":x", 3, "x"},
        {vg::formatText(text("GamePlayScene_cpp_6"), "Team Effort", "+10% gold"), 3, "Team Effort\n+10% gold"},
        {vg::formatText(text("SpecialFuncLayer_cpp_1"), "Clicking Frenzy"), 4, ""},
        {"plain", 3, "plain"},
        {"Time: 5 s", 3, "Time: 5 s"},
    };
    for (const auto& c : cases) {
        services_->effects.clear();
        // Clears the alert of the previous case, since a new one does not come up while another is
        // showing.
        play_->removeAlertMessage();
        play_->ShowAlertMessage(c.message);
        play_->PopUpAlertMessage();
        ASSERT_FALSE(services_->effects.empty()) << c.message;
        EXPECT_EQ(services_->effects.back(), c.sound) << c.message;
        ASSERT_NE(play_->alertLabel, nullptr);
        const std::string shown = play_->alertLabel->getString();
        EXPECT_EQ(shown.find(text("GamePlayScene_cpp_8") + ":"), std::string::npos) << shown;
        EXPECT_EQ(shown.find(text("GamePlayScene_cpp_9") + ":"), std::string::npos) << shown;
        if (!c.shown.empty()) {
            EXPECT_EQ(shown, c.shown) << c.message;
        }
    }
    services_->effects.clear();
    play_->removeAlertMessage();
    // Turning the sound off silences the effect only; the alert itself must still appear.
    play_->soundOff = true;
    play_->ShowAlertMessage("quiet");
    play_->PopUpAlertMessage();
    EXPECT_TRUE(services_->effects.empty());
    EXPECT_NE(play_->alertLabel, nullptr);
}

// Reading leaves the message in place, so two reads both give the oldest one, and an empty queue
// gives an empty string. An achievement text ends at the first line break.
TEST_F(GamePlayTest, RewardAndAchievementTextsAreReadWithoutRemoving) {
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(play_->GetRewardMsg(), "");
    play_->ShowRewardMessage("first");
    play_->ShowRewardMessage("second");
    EXPECT_EQ(play_->GetRewardMsg(), "first");
    EXPECT_EQ(play_->GetRewardMsg(), "first");
    play_->ShowAlertMessage("line one\nline two");
    EXPECT_EQ(play_->GetAchievementMsg(), "line one");
}

// ---- Music -------------------------------------------------------------

TEST_F(GamePlayTest, TheMusicFollowsTheZone) {
    ASSERT_NE(start(), nullptr);
    // Distinct ids for the two boss tracks, so the name played tells which one was chosen.
    play_->subBossMusicId = 3;
    play_->bossMusicId = 4;
    // Zone 15 takes the sub-boss track and zone 10 the boss track, while zone 12 with ten monsters
    // takes the background. Neighbouring rows must differ in their track, because an unchanged id
    // plays nothing and the size check would fail.
    const struct {
        int zone, count;
        std::string played;
    } zones[] = {{15, 1, "boss3"}, {10, 1, "boss4"}, {12, 10, "bg1"}};
    for (const auto& z : zones) {
        services_->music.clear();
        play_->currentZone = z.zone;
        play_->zoneMonsterCount = z.count;
        play_->judgeMusicType(false);
        ASSERT_EQ(services_->music.size(), 1u) << z.zone;
        EXPECT_EQ(services_->music.front(), z.played);
    }
    // The same id again does not restart it, unless forced.
    services_->music.clear();
    play_->judgeMusicType(false);
    EXPECT_TRUE(services_->music.empty());
    play_->judgeMusicType(true);
    EXPECT_EQ(services_->music, std::vector<std::string>{"bg1"});
    services_->music.clear();
    play_->soundOff = true;
    play_->currentZone = 20;
    play_->zoneMonsterCount = 1;
    play_->judgeMusicType(false);
    EXPECT_EQ(services_->music, std::vector<std::string>{"pause"});
    // With the sound off the track is paused, but its id is still recorded as the current one.
    EXPECT_EQ(play_->currentMusicId, 4);
}

// ---- The fatal exit ----------------------------------------------------

TEST_F(GamePlayTest, TheFatalExitStopsTheTicksAndTouchAtOnce) {
    ASSERT_NE(start(), nullptr);
    play_->EndErrorExitGameTip("GamePlayScene_cpp_18");
    EXPECT_FALSE(play_->isScheduled("GamePlay.tick"));
    EXPECT_FALSE(play_->isScheduled("GamePlay.second"));
    EXPECT_FALSE(play_->touchListener->isEnabled());
    // The one-second tick would hand this gold over, so finding it untouched after four seconds
    // proves that the tick is stopped.
    play_->pendingGold = big(100);
    advance(4);
    // No one-second tick ran, so nothing was handed over or saved.
    EXPECT_NEAR(toDouble(play_->pendingGold), 100, 1e-9);
    EXPECT_EQ(services_->ends, 0);
    // The end comes between 4 and 5.5 seconds after the call, and just once.
    advance(1.5);
    EXPECT_EQ(services_->ends, 1);
}

TEST_F(GamePlayTest, TheFatalExitShowsItsMessageAndKeepsTheComboBeforeTheEnd) {
    ASSERT_NE(start(), nullptr);
    // Without a level in this entry the combo would not be kept, and there would be nothing to
    // find in the settings at the end.
    recordAccess::setNumber(recordAccess::dictAt(play_->engine->ancientTable.get(), 26), "level", 1);  // combo kept
    play_->comboCount = 17;
    const std::string message = text("Engine_cpp_79");
    // The label is found by its text, so an empty message could match an unrelated empty label.
    ASSERT_FALSE(message.empty());
    play_->EndErrorExitGameTip("Engine_cpp_79");

    vg::Label* note = nullptr;
    for (const auto& child : play_->getChildren()) {
        auto* label = dynamic_cast<vg::Label*>(child.get());
        if (label && label->getString() == message) note = label;
    }
    ASSERT_NE(note, nullptr);
    const vg::Size& visible = play_->visibleSize;
    EXPECT_EQ(note->getLocalZOrder(), 11);
    EXPECT_NEAR(note->getPosition().x, 0.6f * visible.width, 0.01f);
    EXPECT_NEAR(note->getPosition().y, 0.5f * visible.height, 0.01f);
    EXPECT_NEAR(note->getDimensions().width, 0.6f * visible.width, 0.01f);
    EXPECT_NEAR(note->getDimensions().height, 0.5f * visible.height, 0.01f);
    EXPECT_EQ(note->getHorizontalAlignment(), vg::TextHAlign::Left);
    EXPECT_EQ(note->getOutlineWidth(), 4.0f);

    vg::UserDefault& settings = vg::UserDefault::getInstance();
    advance(4);
    // The combo is written at the end and not when the message appears, so the key must still be
    // absent after four seconds.
    EXPECT_FALSE(settings.hasKey("recordComboClickCount"));
    advance(1.5);
    EXPECT_EQ(services_->ends, 1);
    EXPECT_EQ(settings.getIntegerForKey("recordComboClickCount"), 17);
}

TEST_F(GamePlayTest, TheBackKeyOpensOneExitDialog) {
    ASSERT_NE(start(), nullptr);
    play_->onBackKey();
    EXPECT_EQ(services_->exitDialogs, 1);
}

}  // namespace
