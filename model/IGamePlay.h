#pragma once

#include <string>

#include "model/base/clickerNum.h"

// The battle scene as the game model sees it. The scene implements it and
// hands itself to its Engine right after creating it; the model never
// includes the scene itself. Every call from the model is null-safe, so a
// model without a scene (tests, the simulator) simply skips these.
class IGamePlay {
public:
    virtual ~IGamePlay() = default;

    // Timing probes around the model's heavy recomputations.
    virtual void debugTimeStart(const std::string& name) = 0;
    virtual void debugTimeStop(const std::string& name) = 0;

    // Queues an already localised text on the scene's alert line.
    virtual void ShowAlertMessage(const std::string& text) = 0;
    // Copies the model's values into the scene's cached fields.
    virtual void UpdateGameInfosFromEngineData() = 0;
    virtual void UpdateLeftPanel(bool achievements) = 0;
    // The one refresh after a model change: the scene's copies, then the
    // open page of the left panel (with true, the achievements page too).
    void RefreshAfterModelChange(bool achievements = false) {
        UpdateGameInfosFromEngineData();
        UpdateLeftPanel(achievements);
    }

    // A hero reached a milestone that multiplies its DPS (4 or 10).
    virtual void playHeroMultipeLevelEffect(const std::string& heroName, int multiple) = 0;
    // The highest zone reached went up.
    virtual void checkDiamondReminderLayer(int highestZone, int nextZone) = 0;
    virtual void ShowDropRelicItem(bool show, bool alert) = 0;

    // Every monster card is held 15 times.
    virtual bool checkAllCardIsFull() = 0;

    virtual void ResetComboClick() = 0;

    // Shows a pending server notice; 1 when one was shown.
    virtual int PopUpServerNotice() = 0;
    // Gold earned while away; nothing for zero.
    virtual void GetOfflineGold(clickerNum gold, int secondsAway) = 0;

    // The saved game is applied (0) or could not be downloaded (1: the scene
    // offers to retry).
    virtual void DownloadedAllServerInfos(int /*state*/) {}
    // Saving has stopped for good: the localised text of the key in red for
    // a few seconds, then the game ends.
    virtual void EndErrorExitGameTip(const std::string& /*textKey*/) {}
    // Today's share reward became available again.
    virtual void UpdateTodayShareTag() {}

    // Scene fields the model reads or writes.
    virtual int getComboCount() const = 0;
    virtual void setComboCount(int count) = 0;
    virtual int getCurrentZone() const = 0;
    virtual bool isIntroMonsterPending() const = 0;
    virtual bool isRedBagDue() const = 0;
    virtual void setRedBagDue(bool due) = 0;
    virtual void setRedBagReady(bool ready) = 0;
    virtual clickerNum getClickDamage() const = 0;
    // Hero row the hero panel refreshes next; -1 reloads the whole list.
    virtual void setChangedHeroIndex(int index) = 0;

    // ---- Ancients, hero souls and achievements ---------------------------
    // These have empty defaults: a scene that shows none of it (the
    // simulator's) need not implement them.
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    // (Re)schedules Engine::updateAncientLevelUp once after 1.0 s, so that a
    // burst of ancient level-ups costs one recalculation. False when nothing
    // was scheduled: the model then recalculates at once.
    virtual bool StartUpdateAncientLevelUp() { return false; }
    // Flies the hero-level soul reward (souls: the hero levels it stands for).
    virtual void playHeroLevelHeroSouls(Point /*start*/, int /*souls*/) {}
    // World position of the left panel's tab button with that tag (3: the
    // ancients tab); (0, 0) when there is none.
    virtual Point getPanelBtnPos(int /*tag*/) const { return {}; }
    virtual float getVisibleHeight() const { return 0.0f; }
    // Set by the diamond shop after a purchase, cleared when the scene is made.
    virtual bool isDiamondPurchased() const { return false; }

    // ---- Diamond trades and server relays --------------------------------
    // Empty defaults as well: most of these reach popups of the scene, and
    // each does nothing when that popup is not open.

    // The busy indicator (the askers turn it on themselves).
    virtual void RemoveProgressLayer() {}
    // The server has not settled the current trade yet: the scene sends it
    // again a few times, then gives it up (Engine::CompleteTrade).
    virtual void GameCheckTradeOrder() {}
    virtual void setTradeRetryCount(int /*count*/) {}
    // Gold and hero souls that did not come from play; the scene passes
    // them on to the model.
    virtual void UpdateTotalGold(clickerNum /*delta*/) {}
    virtual void UpdateHeroSouls(int /*souls*/) {}
    // The store's hero-soul offer, set when the store opens.
    virtual int getSoulPurchaseAmount() const { return 0; }
    // A gild popup made for the scene and kept by it, running buyGildedType.
    virtual void buyGildedType(int /*type*/) {}
    // A card-pack popup made for the scene and kept by it, running buyCardType.
    virtual void buyCardType(int /*type*/) {}
    // A relic-item popup made for the scene; buyRelicItem rolls one item
    // into the popup made last (last: the final one of the purchase).
    virtual void createBuyRelicItemLayer() {}
    virtual void buyRelicItem(bool /*last*/) {}
    // The skills bar.
    virtual void ResetCoolDownTimes() {}
    virtual void UpdateSkillButtons() {}
    // The achievement panel's milestone reward.
    virtual void CheckAchieveReward() {}
    // The new-hero popup: closed after its hero was bought; its buy button
    // enabled again after a failed trade.
    virtual void newHeroCloseCallBack() {}
    virtual void newHeroEnableBuyButton() {}
    // The tasks tab adds the mercenary just hired.
    virtual void taskServerDealCallBack() {}

    // The store (diamond spending) and the diamond shop (real money).
    virtual bool isStoreOpen() const { return false; }
    virtual bool isDiamondShopOpen() const { return false; }
    virtual void storeUpdateGoldLabel(clickerNum /*gold*/) {}
    virtual void storeClearResetMark() {}
    virtual void storeUpdateButtonState() {}
    // Refresh after a purchase, by the store's last pressed button.
    virtual void storeClickButtonsCallback() {}
    virtual void storeGetDiamondGuide() {}
    virtual void storeCloseLayer() {}
    // The shop's balance label, when it has one.
    virtual void diamondShopSetBalance(int /*diamonds*/) {}
    // After every confirmed diamond pack (item 5 to 10), whichever popups
    // are open: the first-purchase gift is asked for here.
    virtual void diamondPackConfirmed(int /*itemId*/) {}

    // Diamonds flying to the counter.
    virtual float getVisibleWidth() const { return 0.0f; }
    virtual Point getDiamondCounterPoint() const { return {}; }
    virtual void playGetDiamondAction(Point /*from*/, Point /*to*/, int /*amount*/) {}

    // The red bag: the balance when it was opened, its text, its closing.
    virtual int getRedBagDiamondBase() const { return 0; }
    virtual void redBagSetDescText(const std::string& /*text*/) {}
    virtual void redBagAction() {}

    // The compose popup posts its text as a barrage.
    virtual void sendMsgSaveBarrageDataToServer() {}

    // A reward popup for the scene; the title and the rows go to the one
    // made last. Kinds: 1 cards, 2 ascension souls, 3 gold hours, 5 hero
    // souls, 6 diamonds.
    virtual void rewardLayerCreate() {}
    virtual void rewardLayerSetTitle(const std::string& /*title*/) {}
    virtual void rewardLayerAddReward(int /*kind*/, int /*amount*/) {}

    // Ranking, nickname, message board and barrage.
    virtual void openRankingLayer() {}
    virtual void closeNicknameAlertLayer() {}
    virtual void closeCurrentAlertLayer() {}
    virtual void openMessageLayer() {}
    virtual void setMessagesMayLoad(bool /*mayLoad*/) {}
    virtual void closeSendMsgLayer() {}
    virtual void saveBarrageResult() {}
    virtual void setBarrageArrived(bool /*arrived*/) {}
    virtual void updateBarrageData() {}
    virtual bool isBarragePlayPending() const { return false; }
    virtual void setBarragePlayPending(bool /*pending*/) {}
    virtual void playBarrageText() {}

    // Sharing: the share popup, its gold and whether a WeChat share pays diamonds.
    virtual void shareMsgCloseLayer() {}
    virtual clickerNum getShareGold() const { return {}; }
    virtual bool isShareGivesDiamonds() const { return false; }

protected:
    IGamePlay() = default;
    IGamePlay(const IGamePlay&) = default;
    IGamePlay& operator=(const IGamePlay&) = default;
};
