// The battle scene's bar and the openers of its popups; popups of later
// issues open as stand-ins that keep the scene's side effects.
#include <algorithm>

#include "battle/BarrageShow.h"
#include "battle/GameStyle.h"
#include "battle/CardDrops.h"
#include "battle/GamePlay.h"
#include "battle/GuideSteps.h"
#include "battle/IntroScript.h"
#include "battle/LevelLayer.h"
#include "battle/PopupStandIn.h"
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
constexpr int kShareLayerTag = 6785247;
constexpr int kTradeRetryActionTag = 0x7e7;
constexpr int kZoneBoardMoveTag = 0x7e8;
constexpr int kStripFoldTag = 0x7e9;
constexpr int kBusyTimeoutTag = 0x7ea;
}  // namespace

void GamePlay::initFurniture() {
    initInterFaceButtons();
    barrage = std::make_shared<BarrageShow>(this, visibleSize);
    barrage->updateBarrageVisbile(hideBarrageImage);
    CardDrops::Wiring cards;
    cards.scene = this;
    cards.visible = visibleSize;
    cards.uiScale = uiScale;
    cards.cards = [this] { return engine->getMonsterCardInfo(); };
    cards.addCopies = [this](int id, int copies) { engine->addMonsterCardNum(id, copies); };
    cards.doubleCopyRate = [] { return RelicItemHandle::getInstance()->getPropertyRate(5); };
    cards.bookPoint = [this] {
        vg::MenuItemImage* book = sceneButtons ? sceneButtons->button(SceneButtons::CardBook) : nullptr;
        return book ? book->getPosition() : vg::Vec2();
    };
    cards.drawCard = [this] {
        vg::RefPtr<vg::Array> pool = engine->getMonsterCard(false);
        return engine->getRandomId(pool.get());
    };
    cardDrops = std::make_shared<CardDrops>(cards);
    barrageCoolDownRunning = calcaluteCoolTime();
    checkBossDiamond();
    if (RelicItemHandle::getInstance()->getDropRelicItem()) ShowDropRelicItem(true, false);
}

void GamePlay::initInterFaceButtons() {
    const std::string& status = engine->loginStatus;
    shareHidden = status.size() < 4 || status[3] == '0';
    SceneButtons::Wiring wiring;
    wiring.scene = this;
    wiring.visible = visibleSize;
    wiring.uiScale = uiScale;
    wiring.shareHidden = shareHidden;
    wiring.cardBook = ConfigData::getInstance()->isOpenMonsterCard();
    wiring.touchEnabled = [this] { return touchListener && touchListener->isEnabled(); };
    wiring.click = [this] {
        if (!soundOff) playEffect(1);
    };
    wiring.openers[SceneButtons::Settings] = [this] { openStandIn("SettingsLayer", true); };
    wiring.openers[SceneButtons::Share] = [this] {
        PopupStandIn* share = openStandIn("ShareLayer", true);
        share->setTag(kShareLayerTag);
        // The daily reward's note, shown while the reward waits.
        vg::Label* note = gamestyle::label(text("ShareLayer_cpp_4"), 24, vg::Color4B(255, 0, 0, 255));
        note->setPosition(0.5f * visibleSize.width, 0.3f * visibleSize.height);
        note->setVisible(engine->shareRewardAvailable);
        share->addChild(note, 1, "rewardNote");
    };
    wiring.openers[SceneButtons::Ranking] = [this] {
        if (engine->nickNameKnown || nicknameSet) {
            RequestServerOpenRanking();
        } else {
            openNickNameLayer();
        }
    };
    wiring.openers[SceneButtons::CardBook] = [this] { openStandIn("MonsterCardLayer", true); };
    wiring.openers[SceneButtons::Messages] = [this] {
        CreateProgressLayer();
        engine->requestMessage(0, 0);
    };
    wiring.openers[SceneButtons::Barrage] = [this] {
        PopupStandIn* compose = openStandIn("PopUpSendMsgLayer", true);
        compose->note("3");
    };
    wiring.folded = [this](bool folding) { foldZoneBoard(folding); };
    sceneButtons = std::make_shared<SceneButtons>(wiring);
    UpdateTodayShareTag();
    updateBarrageBtnState();
}

void GamePlay::defaultBtnCallback() {
    if (sceneButtons) sceneButtons->toggleFold();
}

void GamePlay::foldZoneBoard(bool folding) {
    const float w = visibleSize.width, h = visibleSize.height;
    if (zoneNameBoard) {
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

PopupStandIn* GamePlay::openStandIn(const std::string& kind, bool modal) {
    // One of each kind is held; a new one takes the old one's place.
    if (PopupStandIn* old = standIn(kind)) old->close();
    return PopupStandIn::open(this, kind, modal ? closeTouchGate() : ModalGate::Hold());
}

PopupStandIn* GamePlay::standIn(const std::string& kind) const {
    return dynamic_cast<PopupStandIn*>(getChildByName(kind));
}

void GamePlay::UpdateTodayShareTag() {
    if (sceneButtons) sceneButtons->updateBadges(engine->shareRewardAvailable, !engine->nickNameKnown && !nicknameSet);
    if (vg::Node* share = getChildByTag(kShareLayerTag))
        if (vg::Node* note = share->getChildByName("rewardNote")) note->setVisible(engine->shareRewardAvailable);
}

void GamePlay::openNickNameLayer() { openStandIn("nicknameLayer", true); }

void GamePlay::RequestServerOpenRanking() {
    engine->saveRankData();
    CreateProgressLayer();
}

void GamePlay::openRankingLayer() {
    RemoveProgressLayer();
    openStandIn("rankingLayer", true);
}

void GamePlay::openMessageLayer() {
    RemoveProgressLayer();
    if (PopupStandIn* board = standIn("messageLayer")) {
        board->note("reload");
        return;
    }
    openStandIn("messageLayer", true);
}

void GamePlay::closeNicknameAlertLayer() {
    // The nickname was accepted: the popup closes and the ranking follows.
    PopupStandIn* popup = standIn("nicknameLayer");
    if (!popup) return;
    nicknameSet = true;
    RemoveProgressLayer();
    popup->close();
    UpdateTodayShareTag();
    RequestServerOpenRanking();
}

void GamePlay::closeCurrentAlertLayer() {
    // Refused: only the wait ends; the nickname popup stays for another try.
    if (standIn("nicknameLayer")) RemoveProgressLayer();
}

void GamePlay::saveMessageToServer(const std::string& words, int colour, int type) {
    sendMsgText = words;
    engine->saveMessageToServer(words, colour, type);
}

void GamePlay::PopUpShareAchievMsg(const std::string& message) {
    PopupStandIn* popup = openStandIn("ShareMsgLayer", true);
    popup->note(message);
    popup->note(GetRewardMsg());
    shareMsgOpen = true;
}

void GamePlay::shareMsgCloseLayer() {
    shareMsgOpen = false;
    if (PopupStandIn* popup = standIn("ShareMsgLayer")) popup->close();
}

int GamePlay::getTotalDiamond() {
    totalDiamonds = engine->getTotalDiamond();
    return totalDiamonds;
}

void GamePlay::UpdateProgressLayer(float seconds) {
    CreateProgressLayer();
    stopActionByTag(kBusyTimeoutTag);
    vg::Action* off = runAction(vg::Sequence::create(
        {vg::DelayTime::create(seconds), vg::CallFunc::create([this] { RemoveProgressLayer(); })}));
    off->setTag(kBusyTimeoutTag);
}

void GamePlay::openReminderDiamondLayer(int zone) {
    PopupStandIn* reminder = openStandIn("PopUpDiamondReminder", true);
    reminder->note(std::to_string(zone));
    reminder->note("2");
}

void GamePlay::closeSendMsgLayer() {
    ShowAlertMessage(text("PopUpSendMsgLayer_4"));
    if (PopupStandIn* compose = standIn("PopUpSendMsgLayer")) compose->close();
    if (PopupStandIn* board = standIn("messageLayer")) board->note(sendMsgText);
}

void GamePlay::OpenStroeDiamond() {
    if (!ConfigData::getInstance()->isOpenDiamondStore()) {
        ShowAlertMessage(text("GamePlayScene_cpp_15"));
        return;
    }
    openStandIn("StoreDiamond", true);
}

void GamePlay::openStore() {
    // The store sets its own flag instead of holding the touch input.
    if (PopupStandIn* old = standIn("StoreLayer")) old->close();
    PopupStandIn::open(this, "StoreLayer", {}, [this] { storeOpen = false; });
    storeOpen = true;
}

void GamePlay::storeButtonTapped() {
    if (!touchListener || !touchListener->isEnabled()) return;
    if (!engine->isPayInfoLoaded()) engine->getPayInfo();
    if (!soundOff) playEffect(1);
    openStore();
}

void GamePlay::treasureBoxTapped() {
    if (!touchListener || !touchListener->isEnabled()) return;
    if (!soundOff) playEffect(1);
    // Held only by the scene graph: it leaves the scene when it closes.
    PopupStandIn::open(this, "TreasureBoxLayer", closeTouchGate());
}

void GamePlay::GetOfflineGold(clickerNum gold, int secondsAway) {
    if (!bigNumbers::positive(gold)) return;
    PopupStandIn* popup = offlineGoldOpen ? standIn("OfflineGoldLayer") : nullptr;
    if (!popup) {
        popup = PopupStandIn::open(this, "OfflineGoldLayer", closeTouchGate(), [this] {
            offlineGoldOpen = false;
            CheckPopUpReviewLayer();
        });
        offlineGoldOpen = true;
    }
    popup->note(vg::formatText("%s %d", bigText(gold), secondsAway));
    engine->comeBackAddGold(gold);
    engine->changeHeroState();
    UpdateGameInfosFromEngineData();
    UpdateLeftPanel(false);
}

void GamePlay::GetOfflineDiamond(int n) {
    if (n < 1) return;
    openStandIn("OfflineRewardLayer", true)->note(std::to_string(n));
}

void GamePlay::CheckPopUpReviewLayer() {
    if (reviewPromptDone) return;
    if (engine->CheckIsItemId(",54,")) {
        reviewPromptDone = true;
        return;
    }
    const double t =
        vg::UserDefault::getInstance().getDoubleForKey(vg::formatText("reviewTime%d", engine->getUserId()), 0.0);
    if (t < 1.0 || Engine::makeTimeValue() - t > 86400.0) {
        openStandIn("ReviewLayer", true);
        reviewPromptDone = true;
    }
}

void GamePlay::ReviewAddDiamond() {
    runAction(vg::Sequence::create(
        {vg::DelayTime::create(60.0f), vg::CallFunc::create([this] { reviewGrant.press(); })}));
}

int GamePlay::PopUpServerNotice() {
    CurrentLanguage* language = CurrentLanguage::getInstance();
    const std::string notice = language->getServerNoticeStr();
    if (notice.empty()) return 0;
    const ServerNotice::Content content = ServerNotice::classify(notice, ConfigData::getInstance()->getServerUrl());
    PopupStandIn* popup = openStandIn("NoticeLayer", true);
    popup->note(content.page ? "page" : "text");
    popup->note(content.value);
    language->setServerNoticeStr("");
    return 1;
}

void GamePlay::GameCheckTradeOrder() {
    if (tradeRetryCount < 3) {
        vg::Action* retry = runAction(vg::Sequence::create({vg::DelayTime::create(5.0f), vg::CallFunc::create([this] {
                                                                if (engine->getCurrentTradeNo().empty()) return;
                                                                ++tradeRetryCount;
                                                                engine->tradeDiamond(engine->getCurrentTradeNo(),
                                                                                     engine->getCurrentTradeItem(),
                                                                                     engine->getCurrentTradePrice());
                                                            })}));
        retry->setTag(kTradeRetryActionTag);
        return;
    }
    engine->CompleteTrade();
    RemoveProgressLayer();
    ShowAlertMessage(text("GamePlayScene_cpp_16"));
}

bool GamePlay::furnitureTouchBegan(vg::Vec2 point) {
    jumpDiamondArmed = jumpDiamond && jumpDiamond->getBoundingBox().containsPoint(point);
    const bool onCard = cardDrops && cardDrops->touchBegan(point);
    return jumpDiamondArmed || onCard;
}

void GamePlay::furnitureTouchEnded(vg::Vec2 point) {
    if (cardDrops) cardDrops->touchEnded(point);
    if (jumpDiamondArmed) {
        jumpDiamondArmed = false;
        if (jumpDiamond && jumpDiamond->getBoundingBox().containsPoint(point)) {
            jumpDiamond->stopAllActions();
            jumpDiamondCallBack();
        }
    }
}

void GamePlay::furnitureSecond() {
    if (barrageCoolDownRunning && barrageCoolDown > 0) {
        --barrageCoolDown;
        if (PopupStandIn* compose = standIn("PopUpSendMsgLayer")) compose->note(std::to_string(barrageCoolDown));
    }
    if (sceneButtons && GuideSteps::barrageGuideDue(highestZone)) {
        vg::MenuItemImage* button = sceneButtons->button(SceneButtons::Barrage);
        openGuide(button, button->getPosition(), true);
        sceneButtons->rebuildBarrageButton();
    }
    if (!bigNumbers::less(currentGold, bigNumbers::big(5))) removeGuidePlay();
    if (nicknameSet) UpdateTodayShareTag();
}
