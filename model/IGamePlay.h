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
    virtual void DownloadedAllServerInfos(int state) { (void)state; }
    // Saving has stopped for good: the localised text of the key in red for
    // a few seconds, then the game ends.
    virtual void EndErrorExitGameTip(const std::string& textKey) { (void)textKey; }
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

protected:
    IGamePlay() = default;
    IGamePlay(const IGamePlay&) = default;
    IGamePlay& operator=(const IGamePlay&) = default;
};
