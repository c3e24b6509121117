#pragma once

#include <string>

#include "platform/base/RefPtr.h"
#include "platform/scene/Sprite.h"

class GamePlay;
class TaskLayer;
namespace vg {
class Dictionary;
class Label;
class ProgressBar;
}  // namespace vg

// One hired mercenary on the tasks page: portrait, name, rarity and effect,
// the running task's countdown bar and the action button (start a task,
// read the running one, collect the result) with the dismiss button beside
// it. The row reads and writes its mercenary's record of taskLogic in
// place; its one-second countdown writes the seconds left into the record,
// so a save always holds them. The countdown is a timer of the row itself:
// it stops when the row leaves the page or goes.
class TaskPrefabUI : public vg::Sprite {
public:
    // The action button's states.
    enum State { kIdle = 0, kRunning = 1, kReady = 2 };
    static constexpr const char* kCountdownKey = "taskCountdown";
    // A gold task pays this many seconds of play, times its multiplier.
    static constexpr double kGoldSeconds = 14400;

    static TaskPrefabUI* create(GamePlay* scene, TaskLayer* page);
    const char* className() const override { return "TaskPrefabUI"; }

    // Shows the record (held while the row shows it).
    void setShowData(vg::Dictionary* record);
    // Starts that task of the taskMsg table (ids below 1 or unknown do nothing).
    void acceptTask(int taskId);
    // Collects a finished task: the success roll, the reward, back to idle.
    // Nothing unless the row is reward-ready, so a reward pays once.
    void acceptReward();
    // The running task's text (empty without one).
    std::string getTaskDesc() const;
    // Dismisses the mercenary: the model forgets it and the page drops the row.
    void closeTask();
    // Takes the row off the page (its countdown stops with it).
    void closeLayer();
    // The page goes first: the row no longer reports to it.
    void detachPage() { page_ = nullptr; }

    // The success roll: a draw of 1..100 against the odds in percent.
    static bool isCanAccept(double odds);
    // The odds as the whole percent the roll is held against.
    static int oddsPercent(double odds);
    // "hh:mm:ss", each part at least two digits (hours keep all theirs).
    static std::string getTimeFormatStr(int seconds);
    // A task's running time for a mercenary: shortened by its rarity's
    // multiplier when its effect is the task speed-up.
    static int runningSeconds(int duration, const vg::Dictionary* effect, const vg::Dictionary* rarity);

    void UpdateOneSecondStatusTimer(float dt);
    void updateBtnState();
    void showTimeBar(bool show);

    int state() const { return state_; }
    int totalSeconds() const { return total_; }
    int remainingSeconds() const { return remaining_; }
    vg::Dictionary* record() const { return record_.get(); }
    // The tag the row's buttons carry on the page.
    int rowId() const { return rowId_; }
    vg::Sprite* getActionButton() const { return actionButton_; }
    vg::Sprite* getDismissButton() const { return dismissButton_; }
    vg::Label* getCaption() const { return caption_; }
    vg::Label* getTimeLabel() const { return timeLabel_; }
    vg::Label* getNameLabel() const { return nameLabel_; }
    vg::Label* getRarityLabel() const { return rarityLabel_; }
    vg::Label* getEffectLabel() const { return effectLabel_; }
    vg::ProgressBar* getProgressBar() const { return progress_; }
    vg::Sprite* getPortrait() const { return portrait_; }

private:
    TaskPrefabUI() = default;
    void build(GamePlay* scene, TaskLayer* page);
    void updateLayer();
    void startCountdown();
    void showProgress();
    vg::Dictionary* effect() const;
    vg::Dictionary* rarity() const;
    vg::Dictionary* task() const;
    // Pays the reward of a task of that kind (a success).
    void grant(const std::string& kind, int amount, const std::string& gold);

    GamePlay* scene_ = nullptr;
    // The page that lists the row (it outlives its rows).
    TaskLayer* page_ = nullptr;
    vg::RefPtr<vg::Dictionary> record_;
    int rowId_ = 0;
    int state_ = kIdle;
    int total_ = 0;
    int remaining_ = 0;
    vg::Sprite* portrait_ = nullptr;
    vg::Label* nameLabel_ = nullptr;
    vg::Label* rarityLabel_ = nullptr;
    vg::Label* effectLabel_ = nullptr;
    vg::Label* timeLabel_ = nullptr;
    vg::Sprite* barFrame_ = nullptr;
    vg::ProgressBar* progress_ = nullptr;
    vg::Sprite* actionButton_ = nullptr;
    vg::Label* caption_ = nullptr;
    vg::Sprite* dismissButton_ = nullptr;
};
