#pragma once

#include <string>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"

namespace vg {
class Array;
class Dictionary;
}  // namespace vg
class Engine;

// The mercenaries and their tasks: the "taskSystem" tables of the base data
// file, the task list (mercenary records and the current offer of tasks),
// the count of dismissed mercenaries, and the task save text.
//
// Records are dictionaries of texts. A mercenary holds "nameId", "effectId"
// and "raritiesId", plus "taskId", "time" (seconds left) and "rewardGold"
// while it runs a task; the offer holds "msgData", the offered taskMsg ids
// joined by ",". The tasks tab reads and changes the records in place.
class taskLogic : public vg::Ref {
public:
    // Created on first use and kept for the whole process.
    static taskLogic* getInstance();

    // Keeps the "names", "effect", "rarities" and "taskMsg" tables (a missing
    // or malformed table counts as empty) and sums the rarity chances.
    void populateData(vg::Dictionary* taskSystemSection);

    // The Engine of the current game (not owned; null detaches it). Every
    // call starts a new game here: the task list is emptied and the
    // dismissed count set to 0, so a second login in the same process does
    // not inherit the first account's mercenaries.
    void setOwner(Engine* owner);
    Engine* getOwner() const { return owner; }

    // Records holding "nameId".
    int getMercenaryCount() const;
    // Hires a mercenary with a random name, effect and rarity, appends it to
    // the task list and returns it (owned by the list). No rarity table
    // (chance sum 0) gives rarity "1".
    vg::Dictionary* addOneMercenary();
    // Removes the record from the task list and counts the dismissal.
    // Nothing for null or for a record that is not in the list.
    void deleteOneMercenary(vg::Ref* record);

    // Replaces the offer by four distinct taskMsg ids drawn at random. With
    // fewer than four tasks defined all of them are offered; with none the
    // old offer is removed and no new one made.
    void productTaskMsgData();
    // A new (autoreleased) array of the taskMsg entries the offer names, in
    // its order; empty when there is no offer.
    vg::Array* getMsgData() const;

    // The task list itself.
    vg::Array* getTaskServerData() const { return taskList.get(); }

    // The task save text: {"taskKey":[records..., {"deleteNum":n}]}.
    std::string getTaskJsonString() const;
    // Appends the records of a saved "taskKey" array and restores the
    // dismissed count. Running tasks lose the owner's seconds away, down to
    // 0. Entries of unexpected kinds are read leniently or skipped.
    void setTaskDataByJsonString(vg::Array* taskKey);

    vg::Dictionary* getNames() const { return names.get(); }
    vg::Dictionary* getEffects() const { return effects.get(); }
    vg::Dictionary* getRarities() const { return rarities.get(); }
    vg::Dictionary* getTaskMsg() const { return taskMsg.get(); }
    int getRarityChanceSum() const { return rarityChanceSum; }
    int getDeleteNum() const { return deleteNum; }

    const char* className() const override { return "taskLogic"; }

private:
    taskLogic();

    // The rarity whose running chance total first reaches roll (1-based).
    std::string rarityForRoll(int roll) const;
    void removeOffers();
    long secondsAway() const;

    vg::RefPtr<vg::Dictionary> names;
    vg::RefPtr<vg::Dictionary> effects;
    vg::RefPtr<vg::Dictionary> rarities;
    vg::RefPtr<vg::Dictionary> taskMsg;
    int rarityChanceSum = 0;
    int deleteNum = 0;
    Engine* owner = nullptr;
    vg::RefPtr<vg::Array> taskList;
};
