#pragma once

#include <string>
#include <vector>

#include "model/IGamePlay.h"
#include "model/base/SpecialCalc.h"

namespace testsupport {

// A battle scene that records what the model asks of it, one line per call
// ("ShowAlertMessage:text"), and holds the scene fields the model reads.
class RecordingGamePlay : public IGamePlay {
public:
    void debugTimeStart(const std::string& name) override { calls.push_back("debugTimeStart:" + name); }
    void debugTimeStop(const std::string& name) override { calls.push_back("debugTimeStop:" + name); }
    void ShowAlertMessage(const std::string& text) override {
        alerts.push_back(text);
        calls.push_back("ShowAlertMessage:" + text);
    }
    void UpdateGameInfosFromEngineData() override { calls.push_back("UpdateGameInfosFromEngineData"); }
    void UpdateLeftPanel(bool achievements) override {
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
    bool checkAllCardIsFull() override {
        calls.push_back("checkAllCardIsFull");
        return allCardsFull;
    }
    void ResetComboClick() override {
        comboCount = 0;
        calls.push_back("ResetComboClick");
    }
    int PopUpServerNotice() override {
        calls.push_back("PopUpServerNotice");
        return noticeResult;
    }
    void GetOfflineGold(clickerNum gold, int secondsAway) override {
        offlineGold.push_back(gold);
        calls.push_back("GetOfflineGold:" + SpecialCalc::toStdString(gold) + ":" + std::to_string(secondsAway));
    }

    void DownloadedAllServerInfos(int state) override {
        calls.push_back("DownloadedAllServerInfos:" + std::to_string(state));
    }
    void EndErrorExitGameTip(const std::string& textKey) override { calls.push_back("EndErrorExitGameTip:" + textKey); }
    void UpdateTodayShareTag() override { calls.push_back("UpdateTodayShareTag"); }

    int getComboCount() const override { return comboCount; }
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
        return schedulesAncientUpdate;
    }
    void playHeroLevelHeroSouls(Point start, int souls) override {
        heroLevelSoulsAt.push_back(start);
        calls.push_back("playHeroLevelHeroSouls:" + std::to_string(souls));
    }
    Point getPanelBtnPos(int tag) const override { return tag == 3 ? ancientsTab : Point{}; }
    float getVisibleHeight() const override { return visibleHeight; }
    bool isDiamondPurchased() const override { return diamondPurchased; }

    // How many recorded calls start with the prefix.
    int count(const std::string& prefix) const {
        int n = 0;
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
    bool redBagReady = true;
    clickerNum clickDamage;
    int changedHeroIndex = 0;
    bool schedulesAncientUpdate = true;
    Point ancientsTab{40.0f, 300.0f};
    float visibleHeight = 1000.0f;
    std::vector<Point> heroLevelSoulsAt;
    bool diamondPurchased = false;
};

}  // namespace testsupport
