#pragma once

#include <string>

#include "model/IGamePlay.h"
#include "model/base/clickerNum.h"

class Engine;

// The battle scene as far as the simulator needs one: the scene's cached
// copies of the model's values and the few fields the model reads or writes
// through IGamePlay. Everything on screen is left out; calls that would only
// show something are counted. The rules that play the scene are the
// simulator's.
class SimScene : public IGamePlay {
public:
    SimScene() = default;
    SimScene(const SimScene&) = delete;
    SimScene& operator=(const SimScene&) = delete;

    // Not owned; the copies are taken from it.
    void setEngine(Engine* model) { engine = model; }

    // Zone count, current zone and its kill target, click, gold, DPS and
    // critical values, highest zone.
    void UpdateGameInfosFromEngineData() override;
    // The cached values again (nothing on screen to refresh).
    void UpdateLeftPanel(bool achievements) override;

    void debugTimeStart(const std::string&) override {}
    void debugTimeStop(const std::string&) override {}
    void ShowAlertMessage(const std::string& text) override;
    void playHeroMultipeLevelEffect(const std::string& heroName, int multiple) override;
    void checkDiamondReminderLayer(int, int) override {}
    void ShowDropRelicItem(bool show, bool alert) override;
    bool checkAllCardIsFull() override { return false; }
    void ResetComboClick() override;
    // The simulator runs the ancients' recalculation itself after a burst of level-ups.
    bool StartUpdateAncientLevelUp() override { return true; }
    int PopUpServerNotice() override { return 0; }
    // The player takes the offline gold at once.
    void GetOfflineGold(clickerNum gold, int secondsAway) override;
    // Gold from a trade or a reward, passed on to the model.
    void UpdateTotalGold(clickerNum delta) override;
    void DownloadedAllServerInfos(int state) override;
    void EndErrorExitGameTip(const std::string& textKey) override { endErrorKey = textKey; }

    int getComboCount() const override { return comboCount; }
    void setComboCount(int count) override { comboCount = count; }
    int getCurrentZone() const override { return currentZone; }
    bool isIntroMonsterPending() const override { return false; }
    bool isRedBagDue() const override { return false; }
    void setRedBagDue(bool) override {}
    void setRedBagReady(bool) override {}
    clickerNum getClickDamage() const override { return clickDamage; }
    void setChangedHeroIndex(int index) override { changedHeroIndex = index; }

    // ---- Cached model values ----------------------------------------------
    int unlockedZoneCount = 0;  // the frontier zone
    int currentZone = 1;
    int zoneMonsterCount = 0;
    int highestZone = 0;
    clickerNum clickDamage;
    clickerNum critDamage;
    double critChance = 0.0;
    clickerNum currentDps;
    clickerNum currentGold;

    // ---- Combo --------------------------------------------------------------
    int comboCount = 0;
    double comboBonusRate = 0.0;
    double comboRate = 0.0;
    int comboHoldSeconds = 0;
    int comboDecaySteps = 0;
    double comboDecayStep = 0.0;

    // ---- What the model asked to show ---------------------------------------
    int alertCount = 0;
    std::string lastAlert;
    int milestoneEffects = 0;
    int relicDropsShown = 0;
    clickerNum offlineGold;
    int offlineSeconds = 0;
    clickerNum tradedGold;
    int changedHeroIndex = -1;
    // The saved game did not download (the scene would offer to retry).
    int downloadFailures = 0;
    // The text key of the message that ends the game; empty while it goes on.
    std::string endErrorKey;

private:
    Engine* engine = nullptr;
};
