/*
 * Drives a started battle scene through taps and direct calls, then reads the outcome from its
 * popups, labels, settings and the model. Each test calls start() first, and whatever the scene
 * has to find while it is being built must be stored before that call. Many tests set scene fields
 * by hand to reach a situation quickly, script the random rolls with scriptRandom(), and let time
 * pass with advance(). A popup that is read after it closes is held in a RefPtr, since the scene
 * may let go of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/BarrageShow.h"
#include "battle/BattleFixture.h"
#include "battle/CardDrops.h"
#include "battle/ILeftPanel.h"
#include "battle/IntroScript.h"
#include "battle/LevelLayer.h"
#include "support/PopupProbe.h"
#include "battle/SceneButtons.h"
#include "panels/GuideLayer.h"
#include "popups/ShareLayer.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "platform/base/String.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/skeleton/Armature.h"
#include "platform/system/UserDefault.h"
#include "platform/widgets/TableView.h"

using namespace bigNumbers;
using namespace recordAccess;

namespace {

class FurnitureTest : public BattleFixture {
protected:
    bool touchEnabled() const { return play_->touchListener->isEnabled(); }
    // Searches the model's open trades by item id; with no open trade the answer is false.
    bool pendingItem(int item) const {
        const auto& pending = play_->engine->getPendingTrades();
        return std::any_of(pending.begin(), pending.end(), [item](const TradeOrder& t) { return t.itemId == item; });
    }
    // Finds the normal card of the monster on screen by its file name, passing over boss cards,
    // and gives null when there is none. The card stays the model's own entry, so later changes to
    // its count can be read through the same pointer.
    vg::Dictionary* cardOfMonster() const {
        for (const auto& item : play_->engine->getMonsterCardInfo()->items()) {
            vg::Dictionary* card = asDict(item.get());
            if (textOf(card, "filename") == play_->monsterFileName && intOf(card, "boss") == 0) return card;
        }
        return nullptr;
    }
};

TEST_F(FurnitureTest, EveryBarButtonReachesItsPopupWhichTakesEveryTouch) {
    ASSERT_NE(start(), nullptr);
    struct Case {
        SceneButtons::Button button;
        const char* standIn;
    };
    const Case cases[] = {{SceneButtons::Settings, "SettingsLayer"},
                          {SceneButtons::Ranking, "nicknameLayer"},  // no nickname yet
                          {SceneButtons::CardBook, "MonsterCardLayer"},
                          {SceneButtons::Barrage, "PopUpSendMsgLayer"}};
    for (const Case& c : cases) {
        vg::MenuItemImage* button = play_->sceneButtons->button(c.button);
        // Some buttons are hidden in this zone, the barrage one for example, and a hidden button
        // would not take the tap.
        button->setVisible(true);
        driver_.tap(button->getPosition());
        PopupFrame* popup = popupOf(play_, c.standIn);
        ASSERT_NE(popup, nullptr) << c.standIn;
        // Asked before the swipe, because the swipe closes such a screen and the answer would then
        // be lost. Only the other popups need close() below.
        const bool standInScreen = standIn(c.standIn) != nullptr;
        // A swipe across the monster ends at the popup (and closes a stand-in).
        const float before = life();
        driver_.swipe(inBox(500), inBox(800), 6);
        driver_.step();
        EXPECT_EQ(life(), before) << c.standIn;
        if (!standInScreen) popup->close();
        EXPECT_EQ(popupOf(play_, c.standIn), nullptr) << c.standIn;
    }
    // The messages button asks the model; its reply opens the board.
    driver_.tap(play_->sceneButtons->button(SceneButtons::Messages)->getPosition());
    // The overlay stands from the tap until the reply. Calling openMessageLayer() directly plays
    // the part of that reply.
    EXPECT_TRUE(services_->busy);
    play_->openMessageLayer();
    EXPECT_FALSE(services_->busy);
    EXPECT_NE(popupOf(play_, "messageLayer"), nullptr);
}

TEST_F(FurnitureTest, OfflineGoldIsPaidThenTheReviewPromptFollowsOnce) {
    ASSERT_NE(start(), nullptr);
    const double before = SpecialCalc::toDouble(play_->engine->getCurrentGold());
    // Without gold there is nothing to announce, even though time has passed.
    play_->GetOfflineGold(big(0), 60);
    EXPECT_EQ(popupOf(play_, "OfflineGoldLayer"), nullptr);
    play_->GetOfflineGold(big(500), 3700);
    PopupFrame* popup = popupOf(play_, "OfflineGoldLayer");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(play_->offlineGoldOpen);
    EXPECT_FALSE(touchEnabled());
    // The gold is paid when the popup opens, not when it is closed.
    EXPECT_DOUBLE_EQ(SpecialCalc::toDouble(play_->engine->getCurrentGold()), before + 500);
    play_->GetOfflineGold(big(20), 10);  // reuses the open popup and pays again
    EXPECT_EQ(popupOf(play_, "OfflineGoldLayer"), popup);
    EXPECT_DOUBLE_EQ(SpecialCalc::toDouble(popup->values()->gold), 520);  // the amounts add up
    // The time adds up like the gold: 3700 + 10 seconds.
    EXPECT_EQ(popup->values()->seconds, 3710);

    // Closing this popup is what brings up the review prompt, so the order of the two closes
    // matters here.
    popup->close();
    EXPECT_FALSE(play_->offlineGoldOpen);
    ASSERT_NE(popupOf(play_, "ReviewLayer"), nullptr);
    popupOf(play_, "ReviewLayer")->close();
    // The prompt has just been shown, so asking again at once must not open it a second time.
    play_->CheckPopUpReviewLayer();
    EXPECT_EQ(popupOf(play_, "ReviewLayer"), nullptr);
}

TEST_F(FurnitureTest, TheReviewPromptWaitsADayAfterTheLastOne) {
    ASSERT_NE(start(), nullptr);
    // The time of the last prompt is kept per user id, so the test has to build the same key as
    // the scene.
    const std::string key = "reviewTime" + std::to_string(play_->engine->getUserId());
    const double now = Engine::makeTimeValue();
    // A day has 86400 seconds. 86000 is 400 short of it, enough room for the time the test itself
    // takes, and 86402 below is just past it.
    vg::UserDefault::getInstance().setDoubleForKey(key, now - 86000);
    play_->CheckPopUpReviewLayer();
    EXPECT_EQ(popupOf(play_, "ReviewLayer"), nullptr);
    vg::UserDefault::getInstance().setDoubleForKey(key, now - 86402);
    play_->CheckPopUpReviewLayer();
    EXPECT_NE(popupOf(play_, "ReviewLayer"), nullptr);
}

TEST_F(FurnitureTest, AForcedCardDropIsTakenByATapOrAfterTenSeconds) {
    ASSERT_NE(start(), nullptr);
    vg::Dictionary* card = cardOfMonster();
    ASSERT_NE(card, nullptr);
    // Both ways of taking the card run in one scene, so the count is read anew in each round.
    for (bool tap : {true, false}) {
        const int before = intOf(card, "cardNumber");
        // Both rolls must be scripted before the drop is recorded, since recording it already
        // decides whether a card is pending.
        scriptRandom({0, 9999});  // the roll, then one copy
        play_->cardDrops->recordDropFilename(play_->monsterFileName, play_->currentZone, play_->unlockedZoneCount);
        ASSERT_TRUE(play_->cardDrops->cardDropPending());
        play_->dropCurrentCard();
        // The card needs a moment to appear before it can be found and tapped.
        advance(0.6);
        ASSERT_NE(play_->cardDrops->droppedCard(), nullptr);
        if (tap) {
            driver_.tap(play_->cardDrops->droppedCard()->getPosition());
        } else {
            advance(10.0);
        }
        EXPECT_EQ(play_->cardDrops->droppedCard(), nullptr);
        // The card has already left droppedCard(). The extra time lets its way to the collection
        // finish before the count is read.
        advance(0.7);
        EXPECT_EQ(intOf(card, "cardNumber"), before + 1) << (tap ? "tap" : "timeout");
    }
}

TEST_F(FurnitureTest, OwnedCardsPreDamageANewMonsterByStars) {
    ASSERT_NE(start(), nullptr);
    // At these counts each copy takes 5 percent off: 6 copies take 30 and leave 70, 15 copies take
    // 75 and leave 25. Even the largest count here leaves the monster alive.
    const std::pair<int, float> cases[] = {{0, 100}, {1, 95}, {3, 85}, {6, 70}, {10, 50}, {15, 25}};
    for (const auto& [copies, percent] : cases) {
        // Every normal card: the zone's next monster is picked at random.
        for (const auto& item : play_->engine->getMonsterCardInfo()->items())
            setText(asDict(item.get()), "cardNumber", std::to_string(copies));
        // Brings in a new monster. The cards must be set before this call, because the damage is
        // applied as the monster appears.
        play_->UpdateLevelInfos();
        EXPECT_FLOAT_EQ(life(), percent) << copies;
    }
}

TEST_F(FurnitureTest, TheRedBagPaysByItsRollAndADiamondPrizeWaitsForTheServer) {
    ASSERT_NE(start(), nullptr);
    play_->redBag->setVisible(true);
    // A prize may sit in the pending gold or already be in the balance, so only the sum of both
    // can be compared before and after.
    const double gold =
        SpecialCalc::toDouble(play_->pendingGold) + SpecialCalc::toDouble(play_->engine->getCurrentGold());
    scriptRandom({39999999});
    play_->randomItems();
    auto* desc = dynamic_cast<vg::Label*>(play_->redBag->getChildByName("descLabel"));
    ASSERT_NE(desc, nullptr);
    EXPECT_FALSE(desc->getString().empty());
    EXPECT_GE(SpecialCalc::toDouble(play_->pendingGold) + SpecialCalc::toDouble(play_->engine->getCurrentGold()), gold);
    // Set to false by hand so that the true read below can only come from the bag closing.
    play_->redBagReady = false;
    advance(4.1);
    EXPECT_TRUE(play_->redBagReady);
    EXPECT_FALSE(play_->redBag->isVisible());

    // Diamonds: nothing is written or closed until the trade is settled.
    play_->redBag->setVisible(true);
    play_->redBagOpened = true;
    // Removes the label of the first prize; getChildByName() could otherwise find the old text
    // instead of the new, still empty one.
    play_->redBag->removeAllChildren();
    // This roll falls on a diamond prize, which starts a trade instead of paying at once.
    scriptRandom({73000000});
    play_->randomItems();
    EXPECT_TRUE(services_->busy);
    EXPECT_TRUE(play_->redBagGrant.waiting());
    desc = dynamic_cast<vg::Label*>(play_->redBag->getChildByName("descLabel"));
    ASSERT_NE(desc, nullptr);
    EXPECT_TRUE(desc->getString().empty());
    // The balance still equals the base, so no diamonds are credited ahead of the server's answer.
    EXPECT_EQ(play_->engine->getTotalDiamond(), play_->redBagDiamondBase);
}

TEST_F(FurnitureTest, AFailedRedBagDiamondPrizeClosesTheBagAndTheCountdownGoesOn) {
    ASSERT_NE(start(), nullptr);
    play_->redBag->setVisible(true);
    play_->redBagOpened = true;
    play_->redBagReady = false;
    scriptRandom({99999999});
    play_->randomItems();
    ASSERT_TRUE(play_->redBagGrant.waiting());
    // The model gives the trade up (three "not yet" answers).
    play_->engine->CompleteTrade();
    // No reply handler has run for this trade, so the bag learns of the end from its one-second
    // tick, and a little over a second is enough.
    advance(1.1);
    EXPECT_FALSE(play_->redBagGrant.waiting());
    // The closing then takes its usual time. The ready flag has to come back, as the countdown
    // stands still without it.
    advance(4.1);
    EXPECT_TRUE(play_->redBagReady);
    EXPECT_FALSE(play_->redBagOpened);
    EXPECT_FALSE(play_->redBag->isVisible());
}

TEST_F(FurnitureTest, TheRedBagCountdownRunsOnlyWhileCountingAndDrawsTwoToFourHours) {
    ASSERT_NE(start(), nullptr);
    // The countdown is 7200 seconds plus a roll from 0 to 7199, so the longest is 14399 and 14400
    // is never reached.
    EXPECT_GE(play_->redBagCountdown, 7200);
    EXPECT_LT(play_->redBagCountdown, 14400);
    play_->redBagEnabled = true;
    play_->redBagCountdown = 3;
    play_->redBagReady = false;  // a bag on screen: nothing counts
    // Five seconds would be more than enough for a countdown of three, so an elapsed time of 0
    // proves that it stood still.
    advance(5.0);
    EXPECT_EQ(play_->redBagElapsed, 0);
    play_->redBagReady = true;
    // Scripted before the countdown ends, because the next one is drawn at that very moment: 7200
    // + 7199 = 14399.
    scriptRandom({7199});
    // Three one-second ticks fit into this time, with a little to spare for the frame steps.
    advance(3.05);
    EXPECT_TRUE(play_->redBagDue);
    EXPECT_EQ(play_->redBagElapsed, 0);
    EXPECT_EQ(play_->redBagCountdown, 14399);
}

TEST_F(FurnitureTest, AnUnconfirmedPurchaseIsSentThreeTimesThenGivenUp) {
    ASSERT_NE(start(), nullptr);
    // Opens a trade for item 54 that nobody confirms, so it stays among the pending ones.
    play_->engine->tradeDiamond(Engine::GetTime(), 54, 0);
    const std::string tradeNo = play_->engine->getCurrentTradeNo();
    ASSERT_FALSE(tradeNo.empty());
    // Each round asks for a check and waits out its answer, which raises the retry count by one.
    for (int sent = 1; sent <= 3; ++sent) {
        play_->GameCheckTradeOrder();
        advance(5.1);
        EXPECT_EQ(play_->tradeRetryCount, sent);
    }
    // With three tries used up, the fourth check drops the trade and takes the overlay down
    // instead of sending again.
    play_->GameCheckTradeOrder();
    EXPECT_FALSE(pendingItem(54));
    EXPECT_FALSE(services_->busy);
}

TEST_F(FurnitureTest, BossDiamondsOnZonesFiftyHundredAndHundredFiftyOnce) {
    ASSERT_NE(start(), nullptr);
    struct Case {
        int zone, item, amount;
    };
    // The three bosses have separate items, 21 to 23, so each prize can be told apart among the
    // pending trades.
    for (const Case& c : {Case{50, 21, 50}, Case{100, 22, 100}, Case{150, 23, 150}}) {
        play_->checkDiamondReminderLayer(c.zone, c.zone + 1);
        EXPECT_TRUE(pendingItem(c.item)) << c.zone;
        EXPECT_EQ(play_->bossDiamondAmount, c.amount);
        EXPECT_NE(play_->jumpDiamond, nullptr);
        // Counted after the first call, so the repeated call with the same zones must leave the
        // number as it is.
        const std::size_t trades = play_->engine->getPendingTrades().size();
        play_->checkDiamondReminderLayer(c.zone, c.zone + 1);
        EXPECT_EQ(play_->engine->getPendingTrades().size(), trades) << c.zone;
    }
    // The jump ends in the diamond effect; a reminder opened nowhere.
    advance(3.1);
    // Three jumps were started in a row, and the effect shows the amount of the last one, 150.
    EXPECT_EQ(play_->jumpDiamond, nullptr);
    ASSERT_NE(play_->diamondEffectLabel, nullptr);
    EXPECT_NE(play_->diamondEffectLabel->getString().find("+150"), std::string::npos);
    EXPECT_EQ(popupOf(play_, "PopUpDiamondReminder"), nullptr);
    // Zone 35 has no such prize and opens the reminder instead.
    play_->checkDiamondReminderLayer(35, 36);
    EXPECT_NE(popupOf(play_, "PopUpDiamondReminder"), nullptr);
}

TEST_F(FurnitureTest, TheBarrageOnZoneFiveKeepsTheLastFiftyAndEndsEmpty) {
    ASSERT_NE(start(), nullptr);
    EXPECT_FALSE(play_->sceneButtons->button(SceneButtons::Barrage)->isVisible());
    // Changing the zone does nothing by itself; enterBarrageZone() has to follow to show the
    // button and ask for the list.
    play_->currentZone = 5;
    play_->enterBarrageZone();
    EXPECT_TRUE(play_->sceneButtons->button(SceneButtons::Barrage)->isVisible());
    EXPECT_TRUE(play_->barragePlayPending);
    // Builds a reply with 80 texts, b1 to b80, in the order the server sends them.
    std::string reply = "{\"barrage\":[";
    for (int i = 1; i <= 80; ++i)
        reply += std::string(i > 1 ? "," : "") + "{\"memo\":\"b" + std::to_string(i) + "\",\"mcolor\":11}";
    reply += "]}";
    scriptRandom({});
    play_->engine->getBarrageData(reply);
    EXPECT_FALSE(play_->barragePlayPending);
    ASSERT_EQ(play_->barrage->labels().size(), 50u);
    // 80 texts less the 50 kept drops the first 30, so b31 is at the front.
    EXPECT_EQ(play_->barrage->labels().front()->getString(), "b31");
    // Hiding only makes the texts invisible. They keep flying and leave the list as they reach
    // their end.
    play_->updateBarrageVisbile(false);
    for (const auto& label : play_->barrage->labels()) EXPECT_FALSE(label->isVisible());
    advance(30.0);
    EXPECT_TRUE(play_->barrage->labels().empty());
    // Back on the same zone: the list replays without a new request.
    play_->enterBarrageZone();
    EXPECT_FALSE(play_->barragePlayPending);
    EXPECT_EQ(play_->barrage->labels().size(), 50u);
    // A zone without barrage clears the texts at once instead of letting them fly out.
    play_->currentZone = 6;
    play_->enterBarrageZone();
    EXPECT_TRUE(play_->barrage->labels().empty());
}

TEST_F(FurnitureTest, ANewAccountSeesTheIntroAndTheSwipeHandThenTheGuides) {
    // Must be stored before start(), as the scene decides on the intro while it is being built.
    vg::UserDefault::getInstance().setStringForKey("loginstatus", "1111111");
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(play_->intro, nullptr);
    EXPECT_TRUE(play_->intro->running());
    EXPECT_EQ(play_->getChildByName("Guide"), nullptr);
    // At this point the battle is built and the hand is shown, while the intro needs the next 0.3
    // seconds to end.
    advance(10.4);
    EXPECT_NE(play_->getChildByName("Guide"), nullptr);  // the swipe hand, once the battle is built
    // The guides share one number: the last digit counts the swipe guide, the hundred thousands
    // count the ancients guides. So 1 becomes 100001 and then 200001, and neither disturbs the
    // other.
    EXPECT_EQ(play_->engine->getCurrenStep() % 10, 1);
    advance(0.3);
    EXPECT_FALSE(play_->intro->running());

    play_->ResetGameGuide2();  // no hero souls yet: nothing
    EXPECT_EQ(play_->engine->getCurrenStep(), 1);
    play_->ResetGameGuide1();
    EXPECT_EQ(play_->engine->getCurrenStep(), 100001);
    EXPECT_NE(popupOf(play_, "GuideLayer"), nullptr);
    // The second ancients guide needs souls, which is why the call above did nothing and this one
    // comes before the panel opens.
    play_->UpdateHeroSouls(3);
    play_->forceOpenAncinetLayer();
    EXPECT_EQ(play_->openPanelIndex, 4);
    EXPECT_EQ(play_->engine->getCurrenStep(), 200001);
    // The first guide is behind us, so calling it again must not set the step back.
    play_->ResetGameGuide1();
    EXPECT_EQ(play_->engine->getCurrenStep(), 200001);
}

TEST_F(FurnitureTest, SoulsFlyToTheAncientsTabAndTheRelicChestWaitsForATap) {
    ASSERT_NE(start(), nullptr);
    play_->playMonsterHeroSoulDrop(vg::Vec2(300, 300), 7, 28);
    play_->playMonsterHeroSoulDrop(vg::Vec2(320, 300), 2, 28);
    advance(1.8);
    ASSERT_NE(play_->soulFlash, nullptr);  // both share one flash
    EXPECT_TRUE(play_->soulFlash->isVisible());

    play_->ShowDropRelicItem(false, false);  // made hidden before any show
    ASSERT_NE(play_->relicDropMenu, nullptr);
    EXPECT_FALSE(play_->relicDropMenu->isVisible());
    play_->ShowDropRelicItem(true, true);
    EXPECT_TRUE(play_->relicDropMenu->isVisible());
    const vg::Vec2 chest = play_->relicDropMenu->getPosition();
    // Keeps the touch input closed as an open popup would, until release() is called; the chest
    // stays but ignores the tap.
    ModalGate::Hold popup = play_->closeTouchGate();
    driver_.tap(chest);
    EXPECT_FALSE(play_->popups().isOpen(PopupKind::RelicItems));  // a popup holds the touch input
    popup.release();
    driver_.tap(chest);
    EXPECT_TRUE(play_->popups().isOpen(PopupKind::RelicItems));
    // Opening the relic popup uses the chest up, so it cannot be tapped twice.
    EXPECT_FALSE(play_->relicDropMenu->isVisible());
}

TEST_F(FurnitureTest, TheServerNoticeOpensOnceAndNeverCarriesTheToken) {
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(play_->PopUpServerNotice(), 0);
    CurrentLanguage::getInstance()->setServerNoticeStr("Maintenance tonight: https://elsewhere.test/x");
    EXPECT_EQ(play_->PopUpServerNotice(), 1);
    PopupFrame* notice = popupOf(play_, "NoticeLayer");
    ASSERT_NE(notice, nullptr);
    // The notice contains a link but is shown as plain text, not as a page.
    EXPECT_FALSE(notice->values()->page);
    EXPECT_EQ(notice->values()->text.find("token"), std::string::npos);
    // Opening the notice also empties the stored text, so the same one is not left for the next
    // call.
    EXPECT_EQ(CurrentLanguage::getInstance()->getServerNoticeStr(), "");
}

TEST_F(FurnitureTest, TheFoldTakesTheZoneNameBoardAndTheZonesStripAlong) {
    ASSERT_NE(start(), nullptr);
    const float h = play_->visibleSize.height;
    ASSERT_NE(play_->zoneNameBoard, nullptr);
    // Heights count upwards from the bottom, so 1.2 times the screen height lies above the top
    // edge.
    EXPECT_FLOAT_EQ(play_->zoneNameBoard->getPositionY(), 1.2f * h);  // out of view beside the bar
    EXPECT_TRUE(play_->levelLayer->getTable()->isVisible());
    // One tap swaps the two: the board comes into view at 0.95 of the height and the strip
    // disappears. The second tap puts both back.
    driver_.tap(play_->sceneButtons->button(SceneButtons::Fold)->getPosition());
    advance(0.2);
    EXPECT_FLOAT_EQ(play_->zoneNameBoard->getPositionY(), 0.95f * h);
    EXPECT_FLOAT_EQ(play_->zoneNameBoard->getPositionX(), 0.7f * play_->visibleSize.width);
    EXPECT_FALSE(play_->levelLayer->getTable()->isVisible());
    driver_.tap(play_->sceneButtons->button(SceneButtons::Fold)->getPosition());
    advance(0.2);
    EXPECT_FLOAT_EQ(play_->zoneNameBoard->getPositionY(), 1.2f * h);
    EXPECT_TRUE(play_->levelLayer->getTable()->isVisible());
}

TEST_F(FurnitureTest, TheStoreButtonOpensOneStoreAndTheDiamondsFlyToIt) {
    ASSERT_NE(start(), nullptr);
    vg::Node* button = play_->storeButton;
    ASSERT_NE(button, nullptr);
    // The button sits inside another node, so its own position is local. Taps and the diamond
    // effect need the point in world coordinates.
    const vg::Vec2 point = button->getParent()->convertToWorldSpace(button->getPosition());
    EXPECT_EQ(play_->diamondCounterPoint, point);
    // A popup holding the touch input: the tap does nothing.
    {
        // The hold ends with this block, which opens the touch input again for the real tap below.
        ModalGate::Hold popup = play_->closeTouchGate();
        driver_.tap(point);
        EXPECT_EQ(popupOf(play_, "StoreLayer"), nullptr);
    }
    const std::size_t clicks = services_->effects.size();
    driver_.tap(point);
    // Keeps the first store alive after it is replaced, so that isOpen() can still be asked.
    vg::RefPtr<PopupFrame> store(popupOf(play_, "StoreLayer"));
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(play_->storeOpen);
    EXPECT_EQ(services_->effects.size(), clicks + 1);
    play_->openStore();  // a second store replaces the first
    EXPECT_FALSE(store->isOpen());
    ASSERT_NE(popupOf(play_, "StoreLayer"), nullptr);
    // The first store closes while the second opens, and its closing must not leave the flag
    // false.
    EXPECT_TRUE(play_->storeOpen);
    popupOf(play_, "StoreLayer")->close();
    EXPECT_FALSE(play_->storeOpen);
    // The diamond effect ends on the button.
    play_->playGetDiamondAction({100, 100}, play_->getDiamondCounterPoint(), 5);
    advance(3.0);
    EXPECT_EQ(play_->diamondEffect->getPosition(), point);
}

TEST_F(FurnitureTest, TheTreasureBoxButtonShowsWithPendingGildsAndOpensItsPopup) {
    ASSERT_NE(start(), nullptr);
    vg::Node* box = play_->treasureBoxButton;
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->getPosition(), vg::Vec2(0.85f * play_->visibleSize.width, 0.27f * play_->visibleSize.height));
    driver_.tap(box->getPosition());  // hidden: nothing
    EXPECT_EQ(popupOf(play_, "TreasureBoxLayer"), nullptr);
    // Shown by hand, to test the tap without the event that normally brings the box out.
    box->setVisible(true);
    driver_.tap(box->getPosition());
    PopupFrame* popup = popupOf(play_, "TreasureBoxLayer");
    ASSERT_NE(popup, nullptr);
    // The popup holds the scene's touch input for as long as it is open and gives it back on
    // closing.
    EXPECT_FALSE(touchEnabled());
    popup->close();
    EXPECT_TRUE(touchEnabled());
}

TEST_F(FurnitureTest, TheAncientsGuidesSpotlightTheTabThenTheSummonButton) {
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(play_->leftPanel, nullptr);
    // Tabs count from 0 and open panels from 1, so tab 3 leads to panel index 4 below.
    vg::MenuItemImage* tab = play_->leftPanel->tabButton(3);
    vg::MenuItemImage* summon = play_->leftPanel->summonButton();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(summon, nullptr);
    // The souls must be there before the tab is tapped, otherwise the summon guide would not
    // follow.
    play_->UpdateHeroSouls(3);
    // Other guides may already have left digits in the step, so only the increases of 100000 are
    // compared.
    const int step = play_->engine->getCurrenStep();
    play_->ResetGameGuide1();
    // Held by reference, because the guide closes on the tap below and is asked once more after
    // that.
    vg::RefPtr<GuideLayer> guide(dynamic_cast<GuideLayer*>(popupOf(play_, "GuideLayer")));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getTarget(), tab);
    EXPECT_EQ(play_->engine->getCurrenStep(), step + 100000);
    vg::Node* hand = guide->getRoot()->getChildByName("hand");
    ASSERT_NE(hand, nullptr);
    ASSERT_FALSE(hand->getChildren().empty());
    // The hint text is the first child of the hand, so adding another child before it would break
    // this lookup.
    auto* hint = dynamic_cast<vg::Label*>(hand->getChildren().front().get());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getString(), CurrentLanguage::getInstance()->getStringForKey("GuideLayer_cpp_4"));
    // Touches elsewhere are swallowed: the bar does not open its popup.
    driver_.tap(play_->sceneButtons->button(SceneButtons::Settings)->getPosition());
    EXPECT_EQ(standIn("SettingsLayer"), nullptr);
    EXPECT_TRUE(guide->isOpen());

    // The tab: the guide closes, the ancients page opens, the summon guide follows.
    driver_.tap(tab->getParent()->convertToWorldSpace(tab->getPosition()));
    // The single tap does three things in a row: it closes this guide, opens the panel and starts
    // the next guide, so no time has to pass before the checks.
    EXPECT_FALSE(guide->isOpen());
    EXPECT_EQ(play_->openPanelIndex, 4);
    EXPECT_EQ(play_->engine->getCurrenStep(), step + 200000);
    vg::RefPtr<GuideLayer> second(dynamic_cast<GuideLayer*>(popupOf(play_, "GuideLayer")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTarget(), summon);
    auto* caption = dynamic_cast<vg::Label*>(summon->getChildByName("summonLabel"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), CurrentLanguage::getInstance()->getStringForKey("PanelAncientLayer_cpp_1"));

    driver_.tap(summon->getParent()->convertToWorldSpace(summon->getPosition()));
    EXPECT_FALSE(second->isOpen());
    EXPECT_EQ(play_->guideTarget(), nullptr);
    // Both guides are done, so neither call may start one again or move the step.
    play_->ResetGameGuide1();
    play_->ResetGameGuide2();
    EXPECT_EQ(play_->guideTarget(), nullptr);
    EXPECT_EQ(play_->engine->getCurrenStep(), step + 200000);
}

TEST_F(FurnitureTest, TheBarrageGuideOnZoneSeventyTwoLeadsToTheComposer) {
    ASSERT_NE(start(), nullptr);
    vg::MenuItemImage* button = play_->sceneButtons->button(SceneButtons::Barrage);
    EXPECT_FALSE(button->isVisible());  // zone 72 is no barrage zone
    // The guide is tied to the highest zone reached, not to the current one, so the button shows
    // up outside a barrage zone.
    play_->highestZone = 72;
    play_->furnitureSecond();
    EXPECT_TRUE(button->isVisible());  // the guide brings it out
    vg::RefPtr<GuideLayer> guide(dynamic_cast<GuideLayer*>(popupOf(play_, "GuideLayer")));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getTarget(), button);
    ASSERT_NE(play_->getChildByName("Barrage"), nullptr);
    // The flag is stored when the guide opens, not when it is finished, and it keeps the second
    // call below from starting the guide again.
    EXPECT_TRUE(vg::UserDefault::getInstance().getBoolForKey("ShowBarrageGuide", false));
    driver_.tap(button->getPosition());
    EXPECT_FALSE(guide->isOpen());
    // The extra node belongs to the guide and must go with it, before the composer opens.
    EXPECT_EQ(play_->getChildByName("Barrage"), nullptr);
    ASSERT_NE(popupOf(play_, "PopUpSendMsgLayer"), nullptr);
    popupOf(play_, "PopUpSendMsgLayer")->close();
    play_->furnitureSecond();  // once only
    EXPECT_EQ(play_->guideTarget(), nullptr);
}

TEST_F(FurnitureTest, TheNicknameAnswerEndsTheWaitAndAnAcceptedOneLeadsToTheRanking) {
    ASSERT_NE(start(), nullptr);
    play_->closeNicknameAlertLayer();  // no nickname popup: nothing
    EXPECT_FALSE(play_->nicknameSet);
    play_->openNickNameLayer();
    // Stands for the wait after a name was sent. Both answers have to take this overlay down.
    play_->CreateProgressLayer();
    play_->closeCurrentAlertLayer();  // refused: the popup stays for another try
    EXPECT_FALSE(services_->busy);
    ASSERT_NE(popupOf(play_, "nicknameLayer"), nullptr);
    play_->CreateProgressLayer();
    play_->closeNicknameAlertLayer();  // accepted
    EXPECT_TRUE(play_->nicknameSet);
    EXPECT_EQ(popupOf(play_, "nicknameLayer"), nullptr);
    EXPECT_TRUE(touchEnabled());
    // The overlay for the name is gone by now; this one belongs to the upload that follows an
    // accepted name.
    EXPECT_TRUE(services_->busy);  // the ranking upload is on its way
    EXPECT_FALSE(
        play_->sceneButtons->button(SceneButtons::Ranking)->getChildByTag(SceneButtons::kRankingBadge)->isVisible());
}

TEST_F(FurnitureTest, TheTimedBusyOverlayAndTheSecondReminderMode) {
    ASSERT_NE(start(), nullptr);
    play_->UpdateProgressLayer(2.0f);
    EXPECT_TRUE(services_->busy);
    // 1.9 seconds is just short of the 2.0 asked for, and another 0.2 is just past it.
    advance(1.9);
    EXPECT_TRUE(services_->busy);
    advance(0.2);
    EXPECT_FALSE(services_->busy);
    play_->openReminderDiamondLayer(80);
    vg::RefPtr<PopupFrame> first(popupOf(play_, "PopUpDiamondReminder"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->values()->number, 80);
    EXPECT_EQ(first->values()->mode, 2);
    // The reference above keeps the first reminder readable after the second has taken its place.
    play_->openReminderDiamondLayer(81);  // an open reminder is closed first
    EXPECT_FALSE(first->isOpen());
    EXPECT_EQ(popupOf(play_, "PopUpDiamondReminder")->values()->number, 81);
    EXPECT_EQ(play_->getTotalDiamond(), play_->engine->getTotalDiamond());
    EXPECT_EQ(play_->totalDiamonds, play_->engine->getTotalDiamond());
}

TEST_F(FurnitureTest, TheSwipeArrowsFlashTurnAndReset) {
    ASSERT_NE(start(), nullptr);
    struct Case {
        int kind;
        vg::Sprite* arrow;
        // The angle the arrow returns to after its flash, different for the left and the right
        // one.
        float rest;
    };
    for (const Case& c : {Case{0, play_->hitHintLeft, 10.0f}, Case{1, play_->hitHintRight, -20.0f}}) {
        play_->doHitMeAction(c.kind);
        EXPECT_EQ(c.arrow->getOpacity(), 255) << c.kind;
        advance(0.1);
        // Read in the middle of the turn, where the exact angle depends on the frame steps, hence
        // the tolerance.
        EXPECT_NEAR(c.arrow->getRotation(), -5.0f, 0.5f) << c.kind;
        advance(0.05);
        // After 0.15 seconds the flash is over: the arrow is transparent again and back at its
        // resting angle, ready for the next call.
        EXPECT_EQ(c.arrow->getOpacity(), 0) << c.kind;
        EXPECT_FLOAT_EQ(c.arrow->getRotation(), c.rest) << c.kind;
    }
    play_->doHitMeAction(2);  // no such arrow
    EXPECT_EQ(play_->hitHintLeft->getOpacity(), 0);
    EXPECT_EQ(play_->hitHintRight->getOpacity(), 0);
}

TEST_F(FurnitureTest, TheShareBadgesAndTheOpenSharePopupFollowTheDailyReward) {
    ASSERT_NE(start(), nullptr);
    vg::MenuItemImage* share = play_->sceneButtons->button(SceneButtons::Share);
    // The button may be hidden or disabled at the start, and the tap below needs it to be neither.
    share->setVisible(true);
    share->setEnabled(true);
    for (bool reward : {true, false}) {
        play_->engine->shareRewardAvailable = reward;
        play_->UpdateTodayShareTag();
        EXPECT_EQ(share->getChildByTag(SceneButtons::kShareBadge)->isVisible(), reward);
    }
    play_->engine->shareRewardAvailable = true;
    driver_.tap(share->getPosition());
    vg::RefPtr<ShareLayer> popup(dynamic_cast<ShareLayer*>(popupOf(play_, "ShareLayer")));
    ASSERT_NE(popup, nullptr);
    // The popup also hangs in the scene under its tag, so it can be found there while it is open.
    EXPECT_EQ(play_->getChildByTag(ShareLayer::kTag), popup.get());
    EXPECT_TRUE(popup->getNote()->isVisible());
    play_->engine->shareRewardAvailable = false;  // taken: the open popup hears it
    play_->UpdateTodayShareTag();
    EXPECT_FALSE(popup->getNote()->isVisible());
}

TEST_F(FurnitureTest, AnAcceptedBarrageClosesTheComposerAndStartsTheDailyCoolDown) {
    ASSERT_NE(start(), nullptr);
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    // Without a composer there was no text to send, so the day's count must stay at 0.
    play_->saveBarrageResult();  // no composer open: only the alert
    EXPECT_EQ(settings.getIntegerForKey("sendCoolTime", 0), 0);
    play_->currentZone = 5;
    play_->enterBarrageZone();
    play_->sceneButtons->button(SceneButtons::Barrage)->activate();
    ASSERT_NE(popupOf(play_, "PopUpSendMsgLayer"), nullptr);
    // The text has to be stored before the answer comes, since saveBarrageResult() takes it from
    // here.
    play_->sendMsgText = "hello zone";
    play_->barrageListZone = 0;  // the zone's list is not loaded: the text flies at once
    play_->saveBarrageResult();
    EXPECT_EQ(popupOf(play_, "PopUpSendMsgLayer"), nullptr);
    ASSERT_EQ(play_->barrage->labels().size(), 1u);
    EXPECT_EQ(play_->barrage->labels().front()->getString(), "hello zone");
    // The count of texts sent goes together with today's date, which is kept per user id.
    EXPECT_EQ(settings.getIntegerForKey("sendCoolTime", 0), 1);
    EXPECT_EQ(settings.getStringForKey("sendBarrageTime" + std::to_string(play_->engine->getUserId()), ""),
              Engine::GetTodayDate());
    EXPECT_TRUE(play_->barrageCoolDownRunning);
    EXPECT_EQ(play_->barrageCoolDown, 10);
    // The cool-down loses one a second: 10 less 3 leaves 7.
    advance(3.0);
    EXPECT_EQ(play_->barrageCoolDown, 7);
    // Ten seconds are more than the 7 left, which shows that it stops at 0 and does not go
    // negative.
    advance(10.0);
    EXPECT_EQ(play_->barrageCoolDown, 0);
}

TEST_F(FurnitureTest, BoxHeroLookupOfflineDiamondsAndTheDiamondShopSwitch) {
    ASSERT_NE(start(), nullptr);
    // The hero list searched from its end; an unknown id gives the first entry.
    vg::RefPtr<vg::Array> heroes = vg::makeRef<vg::Array>();
    // Id 5 stands in rows 0 and 2. Searching from the end finds row 2 first, and the unknown 99
    // falls back to row 0.
    for (const auto& [id, row] : {std::pair<int, int>{5, 0}, {7, 1}, {5, 2}}) {
        vg::Dictionary* hero = vg::Dictionary::create();
        setNumber(hero, "id", id);
        setNumber(hero, "row", row);
        heroes->addObject(hero);
    }
    play_->heroInfos = heroes;
    const std::pair<int, int> lookups[] = {{5, 2}, {7, 1}, {99, 0}};
    for (const auto& [id, row] : lookups) EXPECT_EQ(intOf(play_->getCurBoxHeroData(id), "row"), row) << id;

    play_->GetOfflineDiamond(0);
    EXPECT_EQ(popupOf(play_, "OfflineRewardLayer"), nullptr);
    play_->GetOfflineDiamond(3);
    ASSERT_NE(popupOf(play_, "OfflineRewardLayer"), nullptr);
    EXPECT_EQ(popupOf(play_, "OfflineRewardLayer")->values()->number, 3);

    // The switch is read from the configuration as text, so it is written as the words true and
    // false.
    auto setShop = [](const char* on) {
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(on), "openStoreDiamond");
        ConfigData::getInstance()->UpdataConfigData(0, config);
    };
    setShop("false");
    const std::size_t alerts = play_->alertQueue.size();
    play_->OpenStroeDiamond();
    EXPECT_EQ(popupOf(play_, "StoreDiamond"), nullptr);
    // A closed shop answers with one more alert in the queue instead of a popup.
    EXPECT_EQ(play_->alertQueue.size(), alerts + 1);
    setShop("true");
    play_->OpenStroeDiamond();
    EXPECT_NE(popupOf(play_, "StoreDiamond"), nullptr);
}

}  // namespace
