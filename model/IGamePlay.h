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

protected:
    IGamePlay() = default;
    IGamePlay(const IGamePlay&) = default;
    IGamePlay& operator=(const IGamePlay&) = default;
};
