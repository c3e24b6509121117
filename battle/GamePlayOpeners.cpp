// The battle scene's bar and the openers of its popups, which open through
// the popup opener; the scene keeps its own side of each (flags, pointers).
#include <algorithm>

#include "battle/BarrageShow.h"
#include "battle/GameStyle.h"
#include "battle/CardDrops.h"
#include "battle/GamePlay.h"
#include "battle/GuideSteps.h"
#include "battle/IntroScript.h"
#include "battle/LevelLayer.h"
#include "battle/SceneButtons.h"
#include "battle/ServerNotice.h"
#include "battle/ZoneMilestones.h"
#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/Sequence.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Double.h"
#include "platform/base/String.h"
#include "platform/base/TextFormat.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/UserDefault.h"

using gamestyle::text;

namespace {
// Tags for actions, so that one of them can be found or stopped without touching the others that
// run on the same node.
constexpr int kTradeRetryActionTag = 0x7e7;
constexpr int kZoneBoardMoveTag = 0x7e8;
constexpr int kStripFoldTag = 0x7e9;
constexpr int kBusyTimeoutTag = 0x7ea;
}  // namespace

void GamePlay::initFurniture() {
    initInterFaceButtons();
    barrage = std::make_shared<BarrageShow>(this, visibleSize);
    barrage->updateBarrageVisbile(hideBarrageImage);
    // The card drops get functions rather than values: the cards, the double rate and the book's
    // place are read when needed, so later changes in the engine or the buttons are seen.
    CardDrops::Wiring cards;
    cards.scene = this;
    cards.visible = visibleSize;
    cards.uiScale = uiScale;
    cards.cards = [this] { return engine->getMonsterCardInfo(); };
    cards.addCopies = [this](int id, int copies) { engine->addMonsterCardNum(id, copies); };
    cards.doubleCopyRate = [] { return RelicItemHandle::getInstance()->getPropertyRate(5); };
    cards.bookPoint = [this] {
        vg::MenuItemImage* book = sceneButtons ? sceneButtons->button(SceneButtons::CardBook) : nullptr;
        // Without a card book button the point is the default one, so callers get a usable value
        // instead of a null to test.
        return book ? book->getPosition() : vg::Vec2();
    };
    cards.drawCard = [this] {
        // The reference keeps the pool alive while an id is picked from it, and releases it on
        // return.
        vg::RefPtr<vg::Array> pool = engine->getMonsterCard(false);
        return engine->getRandomId(pool.get());
    };
    cardDrops = std::make_shared<CardDrops>(cards);
    // Tells furnitureSecond whether a barrage wait is still running and must be counted down.
    barrageCoolDownRunning = calcaluteCoolTime();
    checkBossDiamond();
    if (RelicItemHandle::getInstance()->getDropRelicItem()) ShowDropRelicItem(true, false);
}

void GamePlay::initInterFaceButtons() {
    const std::string& status = engine->loginStatus;
    // The fourth character of the login status decides: "1111" shows the share button, "1110"
    // hides it, and a status shorter than four characters hides it too. The length test comes
    // first, so the index stays in range.
    shareHidden = status.size() < 4 || status[3] == '0';
    SceneButtons::Wiring wiring;
    wiring.scene = this;
    wiring.visible = visibleSize;
    wiring.uiScale = uiScale;
    wiring.shareHidden = shareHidden;
    wiring.cardBook = ConfigData::getInstance()->isOpenMonsterCard();
    // Asked at call time, so the buttons follow the scene's touch listener as it is switched on
    // and off. A missing listener counts as disabled.
    wiring.touchEnabled = [this] { return touchListener && touchListener->isEnabled(); };
    wiring.click = [this] {
        if (!soundOff) playEffect(1);
    };
    wiring.openers[SceneButtons::Settings] = [this] { popups().open(PopupRequest::of(PopupKind::Settings)); };
    wiring.openers[SceneButtons::Share] = [this] { popups().open(PopupRequest::of(PopupKind::Share)); };
    // The ranking needs a nickname, either known to the engine or accepted in this scene. Without
    // one the nickname popup opens first, and closeNicknameAlertLayer goes on to the ranking.
    wiring.openers[SceneButtons::Ranking] = [this] {
        if (engine->nickNameKnown || nicknameSet) {
            RequestServerOpenRanking();
        } else {
            openNickNameLayer();
        }
    };
    wiring.openers[SceneButtons::CardBook] = [this] { popups().open(PopupRequest::of(PopupKind::CardBook)); };
    // Opens no popup itself: it shows the wait and asks for the messages. openMessageLayer ends
    // the wait and shows the board.
    wiring.openers[SceneButtons::Messages] = [this] {
        CreateProgressLayer();
        engine->requestMessage(0, 0);
    };
    wiring.openers[SceneButtons::Barrage] = [this] { popups().open(PopupRequest::composer(3)); };
    wiring.folded = [this](bool folding) { foldZoneBoard(folding); };
    sceneButtons = std::make_shared<SceneButtons>(wiring);
    // The badges come after the buttons are built, since UpdateTodayShareTag skips them while
    // sceneButtons is null.
    UpdateTodayShareTag();
    updateBarrageBtnState();
}

void GamePlay::defaultBtnCallback() {
    if (sceneButtons) sceneButtons->toggleFold();
}

// Moves the zone's name board along with the button bar. On a screen 1000 high, folding brings the
// board to 950 and unfolding sends it to 1200, above the top edge.
void GamePlay::foldZoneBoard(bool folding) {
    const float w = visibleSize.width, h = visibleSize.height;
    if (zoneNameBoard) {
        // A quick second tap would leave two moves pulling the board to different heights, so the
        // earlier one is stopped first.
        zoneNameBoard->stopActionByTag(kZoneBoardMoveTag);
        vg::Action* move = zoneNameBoard->runAction(
            vg::MoveTo::create(SceneButtons::kFoldSeconds, vg::Vec2(0.7f * w, (folding ? 0.95f : 1.2f) * h)));
        move->setTag(kZoneBoardMoveTag);
    }
    // The strip follows half-way through the move; it may be rebuilt by then.
    vg::Action* strip = runAction(vg::Sequence::create(
        {vg::DelayTime::create(0.5f * SceneButtons::kFoldSeconds), vg::CallFunc::create([this, folding] {
             if (!levelLayer) return;
             if (folding) {
                 levelLayer->moveUpEndCallBack();
             } else {
                 levelLayer->moveDownEndCallBack();
             }
         })}));
    strip->setTag(kStripFoldTag);
}

void GamePlay::UpdateTodayShareTag() {
    // The second badge shows while no nickname is known, neither from the engine nor from this
    // scene.
    if (sceneButtons) sceneButtons->updateBadges(engine->shareRewardAvailable, !engine->nickNameKnown && !nicknameSet);
    // An open share picker shows its note while the reward waits.
    popups().update(PopupRequest::of(PopupKind::Share));
}

void GamePlay::openNickNameLayer() { popups().open(PopupRequest::of(PopupKind::Nickname)); }

// First half of opening the ranking: the player's data is sent and the wait is shown.
// openRankingLayer is the second half, which removes the wait and opens the popup.
void GamePlay::RequestServerOpenRanking() {
    engine->saveRankData();
    CreateProgressLayer();
}

void GamePlay::openRankingLayer() {
    RemoveProgressLayer();
    popups().open(PopupRequest::of(PopupKind::Ranking));
}

void GamePlay::openMessageLayer() {
    RemoveProgressLayer();
    // An open board takes the new messages (number 0: the model's reply).
    if (popups().update(PopupRequest::of(PopupKind::MessageBoard))) return;
    // The first update found no open board, so one is opened and the same update is repeated to
    // hand it the messages.
    popups().open(PopupRequest::of(PopupKind::MessageBoard));
    popups().update(PopupRequest::of(PopupKind::MessageBoard));
}

void GamePlay::closeNicknameAlertLayer() {
    // The nickname was accepted: the popup closes and the ranking follows.
    if (!popups().isOpen(PopupKind::Nickname)) return;
    // Set before the calls below: UpdateTodayShareTag reads it to drop the nickname badge, and
    // later taps on the ranking button go straight to the request.
    nicknameSet = true;
    RemoveProgressLayer();
    // The model takes the nickname sent only now.
    popups().update(PopupRequest::nicknameAnswer(true));
    // Closed after the answer, because the update is meant for a popup that is still open.
    popups().close(PopupKind::Nickname);
    UpdateTodayShareTag();
    RequestServerOpenRanking();
}

void GamePlay::closeCurrentAlertLayer() {
    // Refused: only the wait ends; the nickname popup stays for another try.
    if (!popups().isOpen(PopupKind::Nickname)) return;
    // The wait goes before the popup gets its refusal, so the player can type again at once.
    RemoveProgressLayer();
    popups().update(PopupRequest::nicknameAnswer(false));
}

void GamePlay::saveMessageToServer(const std::string& words, int colour, int type) {
    // The words are kept because closeSendMsgLayer puts them on the open board later, when the
    // engine's call is long over.
    sendMsgText = words;
    engine->saveMessageToServer(words, colour, type);
}

void GamePlay::PopUpShareAchievMsg(const std::string& message) {
    popups().open(PopupRequest::shareMessage(message, GetRewardMsg()));
    shareMsgOpen = true;
}

void GamePlay::shareMsgCloseLayer() {
    shareMsgOpen = false;
    popups().close(PopupKind::ShareMessage);
}

// Refreshes the scene's cached total as well as returning it, so code that reads totalDiamonds
// sees the engine's latest figure.
int GamePlay::getTotalDiamond() {
    totalDiamonds = engine->getTotalDiamond();
    return totalDiamonds;
}

void GamePlay::UpdateProgressLayer(float seconds) {
    CreateProgressLayer();
    // The earlier timeout must go, or it would end the new wait too soon: with two waits of 10
    // seconds, the second begun at second 8, the progress layer would vanish at 10 instead of 18.
    stopActionByTag(kBusyTimeoutTag);
    vg::Action* off = runAction(vg::Sequence::create(
        {vg::DelayTime::create(seconds), vg::CallFunc::create([this] { RemoveProgressLayer(); })}));
    off->setTag(kBusyTimeoutTag);
}

void GamePlay::openReminderDiamondLayer(int zone) {
    popups().open(PopupRequest::diamondReminder(zone, 2));
}

void GamePlay::closeSendMsgLayer() {
    ShowAlertMessage(text("PopUpSendMsgLayer_4"));
    RemoveProgressLayer();
    popups().close(PopupKind::Composer);
    // The open board shows the message lowest in the box of its type.
    PopupRequest posted = PopupRequest::of(PopupKind::MessageBoard);
    // Type 1 goes to box 1 and the other types to box 2. Number 0 is left out because it means the
    // model's reply in openMessageLayer.
    posted.number = engine->getMessageType() == 1 ? 1 : 2;
    posted.mode = sendMsgColour;
    posted.text = sendMsgText;
    popups().update(posted);
}

void GamePlay::OpenStroeDiamond() {
    // With the shop switched off in the configuration the player gets a message, and no popup is
    // opened.
    if (!ConfigData::getInstance()->isOpenDiamondStore()) {
        ShowAlertMessage(text("GamePlayScene_cpp_15"));
        return;
    }
    popups().open(PopupRequest::of(PopupKind::DiamondShop));
}

bool GamePlay::isDiamondShopOpen() const { return popups().isOpen(PopupKind::DiamondShop); }

void GamePlay::diamondShopSetBalance(int diamonds) {
    PopupRequest balance = PopupRequest::of(PopupKind::DiamondShop);
    balance.number = diamonds;
    popups().update(balance);
}

void GamePlay::diamondPackConfirmed(int /*itemId*/) {
    // Asked for once per scene; the model grants the gift when the server
    // confirms it, the shop open or not.
    const std::string gift = "," + std::to_string(kFirstPurchaseGiftItem) + ",";
    // The tests run left to right: engine is checked for null before CheckIsItemId is called on
    // it, and an item already owned stops the request like one still waiting.
    if (gildedGiftTaken || giftGrant.waiting() || !engine || engine->CheckIsItemId(gift)) return;
    // Marked when the gift is asked for, not when it arrives, so a second pack confirmed in
    // between does not press again.
    gildedGiftTaken = true;
    giftGrant.press();
}

void GamePlay::openStore() {
    // The store sets storeOpen itself while it is open.
    popups().close(PopupKind::Store);
    popups().open(PopupRequest::of(PopupKind::Store));
}

void GamePlay::storeUpdateButtonState() { popups().update(PopupRequest::storeRefresh(PopupRequest::kStoreButtons)); }

void GamePlay::storeGetDiamondGuide() {
    popups().update(PopupRequest::storeRefresh(PopupRequest::kStoreMonthCardGuide));
}

void GamePlay::storeCloseLayer() { popups().close(PopupKind::Store); }

void GamePlay::storeButtonTapped() {
    if (!touchListener || !touchListener->isEnabled()) return;
    // Missing pay details are requested before the store opens, but the opening does not wait for
    // them.
    if (!engine->isPayInfoLoaded()) engine->getPayInfo();
    if (!soundOff) playEffect(1);
    openStore();
}

void GamePlay::treasureBoxTapped() {
    if (!touchListener || !touchListener->isEnabled()) return;
    if (!soundOff) playEffect(1);
    popups().open(PopupRequest::of(PopupKind::TreasureBox));
}

// Shows the gold earned while away and adds it to the player's. Zero or negative gold returns at
// once: no popup, nothing added.
void GamePlay::GetOfflineGold(clickerNum gold, int secondsAway) {
    if (!bigNumbers::positive(gold)) return;
    // A clock set back can give negative seconds; -30 counts as 0, so the time shown does not
    // shrink.
    const long away = std::max(0, secondsAway);
    // A popup already open adds the new amount and time to its own, so it
    // shows all the gold added.
    const PopupRequest* open = offlineGoldOpen ? popups().request(PopupKind::OfflineGold) : nullptr;
    if (open) {
        // The copy keeps the popup's other fields, its callback among them, and changes two. An
        // open popup with 100 gold for 60 seconds that gets 50 more for 30 shows 150 for 90.
        PopupRequest more = *open;
        more.gold = bigNumbers::add(open->gold, gold);
        more.seconds = open->seconds + away;
        popups().update(more);
    } else {
        // Closing the popup clears the flag before the review check, so gold that comes later
        // opens a new popup instead of adding to a closed one.
        popups().open(PopupRequest::offlineGold(gold, away, [this] {
            offlineGoldOpen = false;
            CheckPopUpReviewLayer();
        }));
        offlineGoldOpen = true;
    }
    // Adds the new gold alone, not the popup's sum: the earlier part was paid by the call that
    // opened the popup.
    engine->comeBackAddGold(gold);
    engine->changeHeroState();
    RefreshAfterModelChange();
}

void GamePlay::GetOfflineDiamond(int n) {
    if (n < 1) return;
    popups().open(PopupRequest::offlineDiamonds(n));
}

void GamePlay::rewardLayerCreate() { popups().open(PopupRequest::of(PopupKind::Reward)); }

// Needs rewardLayerCreate first; with no open reward popup the title is dropped. An open request
// is read-only, so a copy is changed and sent back as an update.
void GamePlay::rewardLayerSetTitle(const std::string& title) {
    const PopupRequest* open = popups().request(PopupKind::Reward);
    if (!open) return;
    PopupRequest titled = *open;
    titled.text = title;
    popups().update(titled);
}

void GamePlay::rewardLayerAddReward(int kind, int amount) {
    const PopupRequest* open = popups().request(PopupKind::Reward);
    if (!open) return;
    PopupRequest more = *open;
    // Rewards gather in the order of the calls, and an equal kind gets its own entry rather than a
    // larger amount.
    more.rewards.emplace_back(kind, amount);
    popups().update(more);
}

// Offers the review popup at most once in the scene's life, and not to a player who already has
// item 54.
void GamePlay::CheckPopUpReviewLayer() {
    if (reviewPromptDone) return;
    if (engine->CheckIsItemId(",54,")) {
        reviewPromptDone = true;
        return;
    }
    // The key carries the user's id, so accounts on one device have separate times.
    const double t =
        vg::UserDefault::getInstance().getDoubleForKey(vg::formatText("reviewTime%d", engine->getUserId()), 0.0);
    // A value under 1 means no time is stored, as the default is 0. With 1000000 stored, the popup
    // waits until the time value passes 1086400; at exactly 1086400 it does not open yet.
    if (t < 1.0 || Engine::makeTimeValue() - t > 86400.0) {
        popups().open(PopupRequest::of(PopupKind::Review));
        // Set only when the popup opens. A check that comes too early leaves it unset, so a later
        // one in the same scene can still succeed.
        reviewPromptDone = true;
    }
}

void GamePlay::ReviewAddDiamond() {
    // The grant is pressed a minute after the call, from an action that runs on the scene.
    runAction(vg::Sequence::create(
        {vg::DelayTime::create(60.0f), vg::CallFunc::create([this] { reviewGrant.press(); })}));
}

// Returns 1 when a notice was opened and 0 when none was waiting.
int GamePlay::PopUpServerNotice() {
    CurrentLanguage* language = CurrentLanguage::getInstance();
    const std::string notice = language->getServerNoticeStr();
    if (notice.empty()) return 0;
    const ServerNotice::Content content = ServerNotice::classify(notice, ConfigData::getInstance()->getServerUrl());
    popups().open(PopupRequest::notice(content.page, content.value));
    // Cleared once it is handed over, so the next call finds nothing and the same notice is not
    // shown twice.
    language->setServerNoticeStr("");
    return 1;
}

void GamePlay::GameCheckTradeOrder() {
    // Each call plans one retry five seconds ahead, up to three that were really sent. It does not
    // loop by itself: the next try needs another call. Once three have been sent, the call closes
    // the trade, ends the wait and tells the player.
    if (tradeRetryCount < 3) {
        vg::Action* retry = runAction(vg::Sequence::create({vg::DelayTime::create(5.0f), vg::CallFunc::create([this] {
                                                                // The trade may have ended during the five seconds.
                                                                // Its number is then empty, and nothing is sent or
                                                                // counted.
                                                                if (engine->getCurrentTradeNo().empty()) return;
                                                                ++tradeRetryCount;
                                                                engine->tradeDiamond(engine->getCurrentTradeNo(),
                                                                                     engine->getCurrentTradeItem(),
                                                                                     engine->getCurrentTradePrice());
                                                            })}));
        // The retry bears its own tag, so it can be told apart from the scene's other timed
        // actions.
        retry->setTag(kTradeRetryActionTag);
        return;
    }
    engine->CompleteTrade();
    RemoveProgressLayer();
    ShowAlertMessage(text("GamePlayScene_cpp_16"));
}

bool GamePlay::furnitureTouchBegan(vg::Vec2 point) {
    // A press on the diamond only arms it; furnitureTouchEnded fires it if the finger also lifts
    // inside it.
    jumpDiamondArmed = jumpDiamond && jumpDiamond->getBoundingBox().containsPoint(point);
    // Stored before the results are joined: inside the return, a hit on the diamond would
    // short-circuit and the cards would miss the start of the touch.
    const bool onCard = cardDrops && cardDrops->touchBegan(point);
    return jumpDiamondArmed || onCard;
}

void GamePlay::furnitureTouchEnded(vg::Vec2 point) {
    if (cardDrops) cardDrops->touchEnded(point);
    if (jumpDiamondArmed) {
        // Disarmed before the callback, so one press gives at most one pickup, and a release
        // outside the diamond cancels it.
        jumpDiamondArmed = false;
        if (jumpDiamond && jumpDiamond->getBoundingBox().containsPoint(point)) {
            jumpDiamond->stopAllActions();
            jumpDiamondCallBack();
        }
    }
}

// One call counts as one second for the barrage wait, which loses 1 per call.
void GamePlay::furnitureSecond() {
    if (barrageCoolDownRunning && barrageCoolDown > 0) {
        --barrageCoolDown;
        PopupRequest cooling = PopupRequest::composer(3);
        // The open composer gets the seconds left as its mode. From 2 it receives 1, then 0, and
        // after that no more updates are sent.
        cooling.mode = barrageCoolDown;
        popups().update(cooling);
    }
    if (sceneButtons && GuideSteps::barrageGuideDue(highestZone)) {
        vg::MenuItemImage* button = sceneButtons->button(SceneButtons::Barrage);
        // The guide gets the button and its position before the rebuild below, while both are
        // still those on the screen.
        openGuide(button, button->getPosition(), true);
        sceneButtons->rebuildBarrageButton();
    }
    // The first swipe lesson is over at 5 gold: 4 keeps the hand, 5 removes it. Later calls find
    // no hand and change nothing.
    if (!bigNumbers::less(currentGold, bigNumbers::big(5))) removeGuidePlay();
    if (nicknameSet) UpdateTodayShareTag();
    // The open ranking counts down to its settlement.
    popups().update(PopupRequest::of(PopupKind::Ranking));
}
