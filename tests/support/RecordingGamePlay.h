/*
 * Stands in for the battle scene in tests of the model and draws nothing. Actions the model asks
 * for are appended as text to one list in the order they arrive, while questions are answered from
 * public fields that a test sets beforehand. Some setters write those same fields, so a later
 * question gives back what the model stored. Arguments that read badly as text go into side lists
 * as values. Nothing here takes a lock or empties a list, so calls must come from one thread, and
 * a test that wants a fresh count clears the lists itself.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/IGamePlay.h"
#include "model/base/SpecialCalc.h"

namespace testsupport {

// A battle scene that records what the model asks of it, one line per call
// ("ShowAlertMessage:text"), and holds the scene fields the model reads.
class RecordingGamePlay : public IGamePlay {
public:
    // A line is the method name, then each recorded argument after a colon, with no escaping.
    // Tests compare these strings, so changing a name or the argument order here breaks them
    // without a compile error.
    void debugTimeStart(const std::string& name) override { calls.push_back("debugTimeStart:" + name); }
    void debugTimeStop(const std::string& name) override { calls.push_back("debugTimeStop:" + name); }
    void ShowAlertMessage(const std::string& text) override {
        // The bare text is kept as well, so a test can compare a whole message without cutting off
        // the prefix; a text may contain colons of its own.
        alerts.push_back(text);
        calls.push_back("ShowAlertMessage:" + text);
    }
    void UpdateGameInfosFromEngineData() override { calls.push_back("UpdateGameInfosFromEngineData"); }
    void UpdateLeftPanel(bool achievements) override {
        // The std::string wrapper is needed: both operands would otherwise be character pointers,
        // which cannot be added. UpdateLeftPanel(true) gives "UpdateLeftPanel:true".
        calls.push_back(std::string("UpdateLeftPanel:") + (achievements ? "true" : "false"));
    }
    void playHeroMultipeLevelEffect(const std::string& heroName, int multiple) override {
        calls.push_back("playHeroMultipeLevelEffect:" + heroName + ":" + std::to_string(multiple));
    }
    void checkDiamondReminderLayer(int highestZone, int nextZone) override {
        calls.push_back("checkDiamondReminderLayer:" + std::to_string(highestZone) + ":" + std::to_string(nextZone));
    }
    void ShowDropRelicItem(bool show, bool alert) override {
        calls.push_back(std::string("ShowDropRelicItem:") + (show ? "true" : "false") + ":" + (alert ? "true" : "false"));
    }
    // A question that still leaves a line, unlike the const getters, so a test can check that the
    // model asked at all. The answer is whatever the test put in allCardsFull.
    bool checkAllCardIsFull() override {
        calls.push_back("checkAllCardIsFull");
        return allCardsFull;
    }
    void ResetComboClick() override {
        // The count really drops to 0, so a getComboCount() straight after sees the reset, as well
        // as the log showing it.
        comboCount = 0;
        calls.push_back("ResetComboClick");
    }
    int PopUpServerNotice() override {
        calls.push_back("PopUpServerNotice");
        return noticeResult;
    }
    void GetOfflineGold(clickerNum gold, int secondsAway) override {
        // The number itself is kept next to its text form, so a test can check the amount without
        // relying on how toStdString writes it.
        offlineGold.push_back(gold);
        calls.push_back("GetOfflineGold:" + SpecialCalc::toStdString(gold) + ":" + std::to_string(secondsAway));
    }

    void DownloadedAllServerInfos(int state) override {
        calls.push_back("DownloadedAllServerInfos:" + std::to_string(state));
    }
    void EndErrorExitGameTip(const std::string& textKey) override { calls.push_back("EndErrorExitGameTip:" + textKey); }
    void UpdateTodayShareTag() override { calls.push_back("UpdateTodayShareTag"); }

    // The const getters leave no trace in the log, so how often the model reads a field cannot be
    // counted.
    int getComboCount() const override { return comboCount; }
    // Stores without logging, as do the red bag setters and setChangedHeroIndex. Tests check the
    // field afterwards; count("setComboCount") stays 0 however often this runs.
    void setComboCount(int count) override { comboCount = count; }
    int getCurrentZone() const override { return currentZone; }
    bool isIntroMonsterPending() const override { return introMonsterPending; }
    bool isRedBagDue() const override { return redBagDue; }
    void setRedBagDue(bool due) override { redBagDue = due; }
    void setRedBagReady(bool ready) override { redBagReady = ready; }
    clickerNum getClickDamage() const override { return clickDamage; }
    void setChangedHeroIndex(int index) override { changedHeroIndex = index; }

    bool StartUpdateAncientLevelUp() override {
        calls.push_back("StartUpdateAncientLevelUp");
        // The test picks the model's path through this result; it is true unless changed, and
        // nothing is scheduled here in either case.
        return schedulesAncientUpdate;
    }
    void playHeroLevelHeroSouls(Point start, int souls) override {
        // The log line carries only the souls; the start point goes here. Both lists grow
        // together, so entry n belongs to the n-th playHeroLevelHeroSouls line as long as neither
        // is cleared alone.
        heroLevelSoulsAt.push_back(start);
        calls.push_back("playHeroLevelHeroSouls:" + std::to_string(souls));
    }
    // Only tag 3 has a position a test can set; any other tag gets a default Point.
    Point getPanelBtnPos(int tag) const override { return tag == 3 ? ancientsTab : Point{}; }
    float getVisibleHeight() const override { return visibleHeight; }
    bool isDiamondPurchased() const override { return diamondPurchased; }

    void RemoveProgressLayer() override { calls.push_back("RemoveProgressLayer"); }
    void GameCheckTradeOrder() override {
        calls.push_back("GameCheckTradeOrder");
        // The hook is optional, and calling an empty std::function would throw. It runs inside
        // this call and after the line is logged, so whatever it triggers appears later in the
        // log. A hook that leads back here nests and must end by itself.
        if (onCheckTradeOrder) onCheckTradeOrder();
    }
    void setTradeRetryCount(int count) override {
        tradeRetryCount = count;
        calls.push_back("setTradeRetryCount:" + std::to_string(count));
    }
    void UpdateTotalGold(clickerNum delta) override {
        // Only the change is logged; no running total is kept, so a test that needs the sum must
        // work it out from the model.
        calls.push_back("UpdateTotalGold:" + SpecialCalc::toStdString(delta));
    }
    void UpdateHeroSouls(int souls) override { calls.push_back("UpdateHeroSouls:" + std::to_string(souls)); }
    int getSoulPurchaseAmount() const override { return soulPurchaseAmount; }
    void buyGildedType(int type) override { calls.push_back("buyGildedType:" + std::to_string(type)); }
    void buyCardType(int type) override { calls.push_back("buyCardType:" + std::to_string(type)); }
    void createBuyRelicItemLayer() override { calls.push_back("createBuyRelicItemLayer"); }
    void buyRelicItem(bool last) override { calls.push_back(std::string("buyRelicItem:") + (last ? "true" : "false")); }
    void ResetCoolDownTimes() override { calls.push_back("ResetCoolDownTimes"); }
    void UpdateSkillButtons() override { calls.push_back("UpdateSkillButtons"); }
    void CheckAchieveReward() override { calls.push_back("CheckAchieveReward"); }
    void newHeroCloseCallBack() override { calls.push_back("newHeroCloseCallBack"); }
    void newHeroEnableBuyButton() override { calls.push_back("newHeroEnableBuyButton"); }
    void taskServerDealCallBack() override { calls.push_back("taskServerDealCallBack"); }
    bool isStoreOpen() const override { return storeOpen; }
    bool isDiamondShopOpen() const override { return diamondShopOpen; }
    void storeUpdateGoldLabel(clickerNum gold) override {
        calls.push_back("storeUpdateGoldLabel:" + SpecialCalc::toStdString(gold));
    }
    void storeClearResetMark() override { calls.push_back("storeClearResetMark"); }
    void storeUpdateButtonState() override { calls.push_back("storeUpdateButtonState"); }
    void storeClickButtonsCallback() override { calls.push_back("storeClickButtonsCallback"); }
    void storeGetDiamondGuide() override { calls.push_back("storeGetDiamondGuide"); }
    void storeCloseLayer() override { calls.push_back("storeCloseLayer"); }
    void diamondShopSetBalance(int diamonds) override {
        calls.push_back("diamondShopSetBalance:" + std::to_string(diamonds));
    }
    void diamondPackConfirmed(int itemId) override { calls.push_back("diamondPackConfirmed:" + std::to_string(itemId)); }
    float getVisibleWidth() const override { return visibleWidth; }
    Point getDiamondCounterPoint() const override { return diamondCounter; }
    void playGetDiamondAction(Point from, Point to, int amount) override {
        // Keeps both end points, which the log line leaves out; the braces fill Flight in member
        // order, so from must stay declared before to.
        diamondFlights.push_back({from, to});
        calls.push_back("playGetDiamondAction:" + std::to_string(amount));
    }
    int getRedBagDiamondBase() const override { return redBagDiamondBase; }
    void redBagSetDescText(const std::string& text) override { calls.push_back("redBagSetDescText:" + text); }
    void redBagAction() override { calls.push_back("redBagAction"); }
    void sendMsgSaveBarrageDataToServer() override { calls.push_back("sendMsgSaveBarrageDataToServer"); }
    void rewardLayerCreate() override { calls.push_back("rewardLayerCreate"); }
    void rewardLayerSetTitle(const std::string& title) override { calls.push_back("rewardLayerSetTitle:" + title); }
    void rewardLayerAddReward(int kind, int amount) override {
        calls.push_back("rewardLayerAddReward:" + std::to_string(kind) + ":" + std::to_string(amount));
    }
    void openRankingLayer() override { calls.push_back("openRankingLayer"); }
    void closeNicknameAlertLayer() override { calls.push_back("closeNicknameAlertLayer"); }
    void closeCurrentAlertLayer() override { calls.push_back("closeCurrentAlertLayer"); }
    void openMessageLayer() override { calls.push_back("openMessageLayer"); }
    void setMessagesMayLoad(bool mayLoad) override {
        calls.push_back(std::string("setMessagesMayLoad:") + (mayLoad ? "true" : "false"));
    }
    void closeSendMsgLayer() override { calls.push_back("closeSendMsgLayer"); }
    void saveBarrageResult() override { calls.push_back("saveBarrageResult"); }
    void setBarrageArrived(bool arrived) override {
        calls.push_back(std::string("setBarrageArrived:") + (arrived ? "true" : "false"));
    }
    void updateBarrageData() override { calls.push_back("updateBarrageData"); }
    bool isBarragePlayPending() const override { return barragePlayPending; }
    void setBarragePlayPending(bool pending) override {
        // Stored as well as logged, so isBarragePlayPending() answers with the model's latest
        // value.
        barragePlayPending = pending;
        calls.push_back(std::string("setBarragePlayPending:") + (pending ? "true" : "false"));
    }
    void playBarrageText() override { calls.push_back("playBarrageText"); }
    void shareMsgCloseLayer() override { calls.push_back("shareMsgCloseLayer"); }
    clickerNum getShareGold() const override { return shareGold; }
    bool isShareGivesDiamonds() const override { return shareGivesDiamonds; }

    // How many recorded calls start with the prefix.
    int count(const std::string& prefix) const {
        int n = 0;
        // compare() looks at no more than the first prefix.size() characters, and a call shorter
        // than the prefix does not match. Since it is a prefix test, "UpdateHeroSouls:1" also
        // counts "UpdateHeroSouls:10", and "setBarrage" counts both setBarrageArrived and
        // setBarragePlayPending. An empty prefix counts the whole log.
        for (const auto& call : calls) n += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<std::string> alerts;
    std::vector<clickerNum> offlineGold;
    bool allCardsFull = false;
    int noticeResult = 0;
    int comboCount = 0;
    int currentZone = 1;
    bool introMonsterPending = false;
    bool redBagDue = false;
    // Starts true, unlike redBagDue, so a test can tell that the model wrote false. No getter here
    // hands it back to the model.
    bool redBagReady = true;
    clickerNum clickDamage;
    int changedHeroIndex = 0;
    bool schedulesAncientUpdate = true;
    // Differs from a zero point, so a test can tell this position from the one given for other
    // tags.
    Point ancientsTab{40.0f, 300.0f};
    float visibleHeight = 1000.0f;
    std::vector<Point> heroLevelSoulsAt;
    bool diamondPurchased = false;
    // Trades and relays.
    std::function<void()> onCheckTradeOrder;  // the scene's answer to "not yet"
    int tradeRetryCount = 0;
    int soulPurchaseAmount = 0;
    bool storeOpen = false;
    bool diamondShopOpen = false;
    float visibleWidth = 800.0f;
    Point diamondCounter{700.0f, 950.0f};
    struct Flight {
        Point from, to;
    };
    std::vector<Flight> diamondFlights;
    int redBagDiamondBase = 0;
    bool barragePlayPending = false;
    clickerNum shareGold;
    bool shareGivesDiamonds = false;
};

}  // namespace testsupport
