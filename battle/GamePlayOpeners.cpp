// The battle scene's bar and the openers of its popups; popups of later
// issues open as stand-ins that keep the scene's side effects.
#include <algorithm>

#include "battle/BarrageShow.h"
#include "battle/BattleStyle.h"
#include "battle/CardDrops.h"
#include "battle/GamePlay.h"
#include "battle/GuideSteps.h"
#include "battle/IntroScript.h"
#include "battle/PopupStandIn.h"
#include "battle/SceneButtons.h"
#include "battle/ServerNotice.h"
#include "battle/ZoneMilestones.h"
#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Double.h"
#include "platform/base/String.h"
#include "platform/base/TextFormat.h"
#include "platform/system/UserDefault.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Sequence.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Sprite.h"

using battlestyle::text;

namespace {
constexpr int kShareLayerTag = 6785247;
constexpr int kTradeRetryActionTag = 0x7e7;
}  // namespace

void GamePlay::initFurniture() {
    initInterFaceButtons();
    const float w = visibleSize.width, h = visibleSize.height;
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
    diamondCounterPoint = vg::Vec2(0.2f * w, 0.9f * h);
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
    sceneButtons = std::make_shared<SceneButtons>(wiring);
    UpdateTodayShareTag();
    updateBarrageBtnState();
}

void GamePlay::defaultBtnCallback() {
    if (sceneButtons) sceneButtons->toggleFold();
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
    openStandIn("StoreLayer", true);
    storeOpen = true;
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
    runAction(vg::Sequence::create({vg::DelayTime::create(60.0f),
                                    vg::CallFunc::create([this] { engine->tradeDiamond(Engine::GetTime(), 54, 0); })}));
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
    if (GuideSteps::barrageGuideDue(highestZone) && sceneButtons) {
        guideLayer = PopupStandIn::open(this, "GuideLayer");
        vg::Node* caption = vg::Node::create();
        addChild(caption, 10, "Barrage");
    }
    if (!bigNumbers::less(currentGold, bigNumbers::big(5))) removeGuidePlay();
    if (nicknameSet) UpdateTodayShareTag();
    // A red-bag diamond trade settled without a confirmation (refused,
    // failed its check, given up): the bag closes and counts again.
    if (!redBagDiamondTrade.empty()) {
        const auto& pending = engine->getPendingTrades();
        const bool waiting = std::any_of(pending.begin(), pending.end(), [this](const TradeOrder& trade) {
            return trade.tradeNo == redBagDiamondTrade;
        });
        if (!waiting) {
            RemoveProgressLayer();
            redBagAction();
        }
    }
}
