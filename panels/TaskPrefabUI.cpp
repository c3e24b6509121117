/*
 * Builds the row of one mercenary and carries its task from start to payout. The record given to
 * setShowData holds the progress: a "time" above 0 means running, 0 means ready to collect, and
 * its ids lead to entries in taskLogic's tables. acceptTask writes the task and its time, a
 * one-second timer counts that time down, and acceptReward clears the fields before it rolls and
 * pays through the scene. create builds the child nodes first, because all later steps write to
 * them.
 */
#include "panels/TaskPrefabUI.h"

#include <algorithm>
#include <cmath>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/Engine.h"
#include "model/RelicItemHandle.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "model/taskLogic.h"
#include "panels/TaskLayer.h"
#include "panels/kit/RarityColor.h"
#include "platform/base/Dictionary.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/scene/ProgressBar.h"
#include "platform/system/Random.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
const char* const kFont = "W12_0.ttc";
// Slightly more than a double's error on a percent, so 0.45 + 0.3 rolls against 75.
constexpr double kPercentSlack = 1e-6;
// The countdown bar: where it starts and how wide it is, as fractions of the row.
constexpr float kBarX = 0.4f;
constexpr float kBarWidth = 0.36f;
// Rarity colours lighter than this do not read on the parchment row.
constexpr int kLightestRarity = 200;

// The anchor is the left middle, so `at` marks where the text begins and longer strings grow to
// the right. The label stays empty until updateLayer fills it.
vg::Label* rowLabel(float size, vg::Vec2 at, vg::Node* parent) {
    vg::Label* label = vg::Label::createWithTTF("", kFont, size);
    label->setTextColor(gamestyle::bodyText());
    label->setAnchorPoint(vg::Vec2(0, 0.5f));
    label->setPosition(at);
    parent->addChild(label, 2);
    return label;
}

// A null table gives null, so callers can look up an id without checking the table first.
vg::Dictionary* entryOf(vg::Dictionary* table, const std::string& id) {
    return table ? asDict(table->objectForKey(id)) : nullptr;
}

// Pads to two digits but cuts nothing: 7 gives "07", 123 stays "123".
std::string twoDigits(int part) { return part <= 9 ? vg::formatText("0%d", part) : vg::formatText("%d", part); }
}  // namespace

// Without a scene there is no row, while a null page is accepted and checked before each use. The
// row is autoreleased, so the caller has to add it to a parent or retain it.
TaskPrefabUI* TaskPrefabUI::create(GamePlay* scene, TaskLayer* page) {
    if (!scene) return nullptr;
    TaskPrefabUI* row = vg::autoreleased(new TaskPrefabUI());
    row->build(scene, page);
    return row;
}

void TaskPrefabUI::build(GamePlay* scene, TaskLayer* page) {
    // Ids start at 1 and are not reused during a run, so the default 0 marks no built row.
    static int nextRowId = 1;
    scene_ = scene;
    page_ = page;
    rowId_ = nextRowId++;
    gamestyle::setPicture(this, "hero_cell_container.png");
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    portrait_ = gamestyle::sprite("Abaddon_u.png");
    portrait_->setPosition(0.9f * w, 0.5f * h);
    portrait_->setScale(0.7f);
    addChild(portrait_, 1);
    nameLabel_ = rowLabel(20, vg::Vec2(0.05f * w, 0.77f * h), this);
    rarityLabel_ = rowLabel(22, vg::Vec2(0.05f * w, 0.5f * h), this);
    effectLabel_ = rowLabel(16, vg::Vec2(0.05f * w, 0.2f * h), this);

    // The countdown bar stands right of the name, its time written on it.
    barFrame_ = gamestyle::sprite("lifebar_container.png");
    // The floor of 1 keeps a picture without width from dividing by zero. A row 600 wide and a
    // frame 432 wide give 216 / 432 = 0.5.
    const float barScale = kBarWidth * w / std::max(1.0f, barFrame_->getContentSize().width);
    barFrame_->setAnchorPoint(vg::Vec2(0, 0.5f));
    barFrame_->setPosition(kBarX * w, 0.77f * h);
    barFrame_->setScale(barScale);
    addChild(barFrame_, 1);
    progress_ = vg::ProgressBar::create(gamestyle::sprite("lifebar_progress_02.png"));
    progress_->setType(vg::ProgressBar::Type::Bar);
    // Midpoint at the left edge and change along x only: the bar fills from left to right at full
    // height.
    progress_->setMidpoint(vg::Vec2(0, 0.5f));
    progress_->setBarChangeRate(vg::Vec2(1, 0));
    progress_->setAnchorPoint(vg::Vec2(0, 0.5f));
    // Inside the frame's border (6 points each side at full size).
    progress_->setPosition(kBarX * w + 6 * barScale, 0.77f * h);
    progress_->setScale(barScale);
    progress_->setPercentage(0);
    addChild(progress_, 2);
    timeLabel_ = vg::Label::createWithTTF("", kFont, 15);
    timeLabel_->setTextColor(gamestyle::white());
    // The middle of the bar: 0.4 + 0.18 = 0.58 of the row's width.
    timeLabel_->setPosition((kBarX + 0.5f * kBarWidth) * w, 0.77f * h);
    addChild(timeLabel_, 3);

    actionButton_ = gamestyle::sprite("gilded_button.png");
    actionButton_->setPosition(0.65f * w, 0.38f * h);
    // Both buttons carry the same row id, so the tag tells which row was pressed but not which
    // button.
    actionButton_->setTag(rowId_);
    addChild(actionButton_, 2);
    caption_ = gamestyle::label("", 24, gamestyle::white());
    // The caption is a child of the button, so its position is in the button's own coordinates and
    // not the row's.
    caption_->setPosition(0.5f * actionButton_->getContentSize().width, 0.5f * actionButton_->getContentSize().height);
    actionButton_->addChild(caption_, 1);
    dismissButton_ = gamestyle::sprite("setting_close_button.png");
    dismissButton_->setPosition(0.98f * w, 0.07f * h);
    dismissButton_->setScale(0.4f);
    dismissButton_->setTag(rowId_);
    addChild(dismissButton_, 3);
    // These come last because they write to the bar, the time label and the caption made above.
    showTimeBar(false);
    updateBtnState();
}

// With a null record updateLayer returns at once, and the labels keep what they showed before.
void TaskPrefabUI::setShowData(vg::Dictionary* record) {
    record_ = record;
    updateLayer();
}

// This and the two look-ups below resolve the id in the record on each call, so they follow a
// change of the record at once. task() in particular changes its answer when "taskId" is written
// or removed.
vg::Dictionary* TaskPrefabUI::effect() const {
    return entryOf(taskLogic::getInstance()->getEffects(), textOf(record_.get(), "effectId"));
}

vg::Dictionary* TaskPrefabUI::rarity() const {
    return entryOf(taskLogic::getInstance()->getRarities(), textOf(record_.get(), "raritiesId"));
}

vg::Dictionary* TaskPrefabUI::task() const {
    return entryOf(taskLogic::getInstance()->getTaskMsg(), textOf(record_.get(), "taskId"));
}

// Static and shared by acceptTask and updateLayer, so a task shown again from its record gets the
// same total as when it started. With a duration of 100 and a multiplier of 0.29 the product falls
// just under 29; the slack lifts it, and 71 seconds remain.
int TaskPrefabUI::runningSeconds(int duration, const vg::Dictionary* effect, const vg::Dictionary* rarity) {
    if (textOf(effect, "effect") != "addTaskSpeed") return duration;
    const double cut = static_cast<double>(duration) * numberOf(rarity, "multiplier");
    // A multiplier outside 0..1 in the data neither lengthens a task nor makes it negative.
    const int shortened = duration - static_cast<int>(cut + kPercentSlack);
    return shortened < 0 ? 0 : (shortened > duration ? duration : shortened);
}

void TaskPrefabUI::updateLayer() {
    vg::Dictionary* record = record_.get();
    if (!record) return;
    vg::Dictionary* name = entryOf(taskLogic::getInstance()->getNames(), textOf(record, "nameId"));
    vg::Dictionary* mercenaryEffect = effect();
    vg::Dictionary* mercenaryRarity = rarity();
    // Only a record with a "time" sets the state here; without one the state stays as it was, idle
    // on a new row.
    if (holds(record, "time")) {
        remaining_ = intOf(record, "time");
        state_ = remaining_ > 0 ? kRunning : kReady;
        showTimeBar(remaining_ > 0);
        updateBtnState();
        // The total comes from the task table and not from the seconds left, so a half-done task
        // resumes with its bar half full. It has to be set before showProgress divides by it.
        total_ = runningSeconds(static_cast<int>(numberOf(task(), "time")), mercenaryEffect, mercenaryRarity);
        if (state_ == kRunning) {
            showProgress();
            startCountdown();
        }
    }
    nameLabel_->setString(textOf(name, "name"));
    // The name starts at 0.05 and may take 0.33 of the width, so it ends at 0.38, just short of
    // the bar at 0.4.
    gamestyle::fitLabel(nameLabel_, (kBarX - 0.07f) * getContentSize().width);
    if (holds(name, "image")) gamestyle::setPicture(portrait_, textOf(name, "image"));
    // The multiplier is a fraction in the data and a percent in the text: 0.25 is passed as 25.
    effectLabel_->setString(
        vg::formatText(textOf(mercenaryEffect, "effectDescription"), numberOf(mercenaryRarity, "multiplier") * 100.0));
    gamestyle::fitLabel(effectLabel_, 0.45f * getContentSize().width);
    rarityLabel_->setString(textOf(mercenaryRarity, "name"));
    const auto colour = RarityColor::parse(textOf(mercenaryRarity, "color"));
    // Weighted brightness on a scale of 0 to 255. Pure red gives 76 and is used; yellow (255, 255,
    // 0) gives 225 and falls back to the body colour, as does a colour that cannot be parsed.
    const bool readable = colour && (colour->r * 299 + colour->g * 587 + colour->b * 114) / 1000 < kLightestRarity;
    rarityLabel_->setTextColor(readable ? vg::Color4B(colour->r, colour->g, colour->b, 255) : gamestyle::bodyText());
}

// Dropping the old timer first keeps a repeated call from leaving two countdowns running. The
// closure holds a plain `this`, which relies on the timer belonging to this node.
void TaskPrefabUI::startCountdown() {
    unschedule(kCountdownKey);
    schedule([this](float dt) { UpdateOneSecondStatusTimer(dt); }, 1.0f, kCountdownKey);
}

// Works only from idle, and writes nothing to the record until the id is found in the table, so a
// refused call leaves the row unchanged.
void TaskPrefabUI::acceptTask(int taskId) {
    if (taskId < 1 || !record_ || state_ != kIdle) return;
    vg::Dictionary* offered = entryOf(taskLogic::getInstance()->getTaskMsg(), vg::formatText("%d", taskId));
    if (!offered) return;
    const int duration = static_cast<int>(numberOf(offered, "time"));
    // The gold is fixed when the task starts and kept as text in the record; acceptReward pays
    // that amount, whatever the player earns by then. The multiplier loses its fraction first: 2.9
    // counts as 2.
    if (textOf(offered, "effect") == "addCoin" && scene_->engine) {
        const clickerNum gold = SpecialCalc::multTwoNum(scene_->engine->getInAppGold(kGoldSeconds),
                                                        static_cast<double>(static_cast<int>(numberOf(offered, "multiplier"))));
        setText(record_.get(), "rewardGold", SpecialCalc::toStdString(gold));
    }
    setText(record_.get(), "taskId", vg::formatText("%d", taskId));
    setText(record_.get(), "time", vg::formatText("%d", duration));
    state_ = kRunning;
    updateBtnState();
    showTimeBar(true);
    // The mercenary's effect may shorten the time: 3600 seconds with a multiplier of 0.25 leave
    // 2700. Both numbers start equal, so the bar starts empty.
    total_ = remaining_ = runningSeconds(duration, effect(), rarity());
    showProgress();
    startCountdown();
}

// Zero is still shown as a running second, and the task turns ready on the tick after it. From 3
// the ticks show 2, 1 and 0, and the fourth one ends the countdown.
void TaskPrefabUI::UpdateOneSecondStatusTimer(float) {
    if (!record_) return;
    remaining_ -= 1;
    if (remaining_ < 0) {
        unschedule(kCountdownKey);
        remaining_ = 0;
        setText(record_.get(), "time", "0");
        showTimeBar(false);
        state_ = kReady;
        updateBtnState();
        return;
    }
    setText(record_.get(), "time", vg::formatText("%d", remaining_));
    showProgress();
}

void TaskPrefabUI::showProgress() {
    timeLabel_->setString(getTimeFormatStr(remaining_));
    // A task of no length is done at once: the bar stays empty rather than divide by 0.
    progress_->setPercentage(total_ > 0 ? static_cast<float>((total_ - remaining_) * 100 / total_) : 0.0f);
}

// Negative input counts as zero. 3725 seconds give "01:02:05", and 360000 give "100:00:00".
std::string TaskPrefabUI::getTimeFormatStr(int seconds) {
    if (seconds < 0) seconds = 0;
    return vg::formatText("%s:%s:%s", twoDigits(seconds / 3600), twoDigits(seconds % 3600 / 60), twoDigits(seconds % 60));
}

// Only idle also clears the bar and the time; the other states change just the caption, so a
// running bar keeps its progress. The caption is fitted again after each change, as the texts
// differ in length.
void TaskPrefabUI::updateBtnState() {
    switch (state_) {
    case kIdle:
        caption_->setString(text("TaskPrefabUI_cpp_1"));
        progress_->setPercentage(0);
        timeLabel_->setString("");
        break;
    case kRunning: caption_->setString(text("TaskPrefabUI_cpp_2")); break;
    case kReady: caption_->setString(text("TaskPrefabUI_cpp_3")); break;
    default: break;
    }
    gamestyle::fitLabel(caption_, 0.9f * actionButton_->getContentSize().width);
}

void TaskPrefabUI::showTimeBar(bool show) {
    barFrame_->setVisible(show);
    progress_->setVisible(show);
    timeLabel_->setVisible(show);
}

// The description from the table receives the percent first and the amount second. For gold the
// amount is the one stored by acceptTask, not a new calculation.
std::string TaskPrefabUI::getTaskDesc() const {
    vg::Dictionary* running = task();
    if (!running) return std::string();
    const int percent = oddsPercent(numberOf(running, "odds"));
    if (textOf(running, "effect") == "addCoin")
        return vg::formatText(textOf(running, "effectDescription"), percent,
                              SpecialCalc::toAbbrevStdString(textOf(record_.get(), "rewardGold")));
    return vg::formatText(textOf(running, "effectDescription"), percent, static_cast<int>(numberOf(running, "multiplier")));
}

// 0.29 * 100 comes out just below 29 in a double; without the slack, floor would make it 28.
int TaskPrefabUI::oddsPercent(double odds) { return static_cast<int>(std::floor(odds * 100.0 + kPercentSlack)); }

// The lowest roll is 1, so odds of 0 cannot succeed, and odds of 1 or more cannot fail.
bool TaskPrefabUI::isCanAccept(double odds) {
    const int roll = static_cast<int>(vg::Random::below(100)) + 1;
    return oddsPercent(odds) >= roll;
}

// All that the payout needs is read before the record is cleared, since task() finds nothing once
// "taskId" is gone. A failed roll therefore uses up the task as well.
void TaskPrefabUI::acceptReward() {
    if (state_ != kReady || !record_) return;
    // Paying calls into the scene and the page; this reference keeps the row alive until the
    // method returns.
    vg::RefPtr<TaskPrefabUI> keep(this);
    vg::Dictionary* finished = task();
    const std::string kind = textOf(finished, "effect");
    const int amount = static_cast<int>(numberOf(finished, "multiplier"));
    double odds = numberOf(finished, "odds");
    // A mercenary whose effect matches the reward adds its multiplier to the odds: 0.45 + 0.3 is
    // rolled as 75. The empty check keeps a task and a mercenary that both lack an effect from
    // counting as a match.
    if (!kind.empty() && textOf(effect(), "effect") == kind) odds += numberOf(rarity(), "multiplier");
    const std::string gold = textOf(record_.get(), "rewardGold");
    // The record is back to idle before anything is paid, so nothing pays twice.
    record_->removeObjectForKey("taskId");
    record_->removeObjectForKey("time");
    record_->removeObjectForKey("rewardGold");
    state_ = kIdle;
    updateBtnState();
    showTimeBar(false);
    // A task id missing from the table still returns the row to idle, but without a roll, a
    // payment or a message.
    if (!finished) return;
    if (!isCanAccept(odds)) {
        scene_->ShowAlertMessage(text("TaskPrefabUI_cpp_8"));
        return;
    }
    grant(kind, amount, gold);
}

// Only gold uses the `gold` text, and only souls use `amount`. A kind not listed here pays nothing
// and shows no message.
void TaskPrefabUI::grant(const std::string& kind, int amount, const std::string& gold) {
    const std::string count = vg::formatText("%d", amount);
    if (kind == "addCoin") {
        const clickerNum paid = SpecialCalc::toClickerNum(gold);
        scene_->UpdateTotalGold(paid);
        scene_->ShowAlertMessage(vg::formatText(text("TaskPrefabUI_cpp_4"), SpecialCalc::toAbbrevStdString(paid)));
    } else if (kind == "addHeroSoul") {
        scene_->UpdateHeroSouls(amount);
        scene_->ShowAlertMessage(vg::formatText(text("TaskPrefabUI_cpp_5"), count));
    } else if (kind == "addSMercenary") {
        taskLogic* tasks = taskLogic::getInstance();
        // Checked before the model adds anyone. At the limit the reward is lost, since
        // acceptReward has already cleared the task.
        if (tasks->getMercenaryCount() >= TaskLayer::kMaxMercenaries) {
            scene_->ShowAlertMessage(text("TaskPrefabUI_cpp_9"));
            return;
        }
        // The model creates the record first, and the page then builds a row for it. Without a
        // page only the model changes.
        vg::Dictionary* hired = tasks->addOneMercenary();
        if (page_) page_->addOneMercenaryUI(hired);
        scene_->ShowAlertMessage(text("TaskPrefabUI_cpp_6"));
    } else if (kind == "addEquip") {
        if (scene_->engine) {
            RelicItemHandle::getInstance()->addRelicItem(scene_->engine->getHistoryHighestZone(),
                                                         scene_->unlockedZoneCount, false, true);
            scene_->engine->changeEquipRelicItem(nullptr);
        }
        scene_->ShowAlertMessage(text("TaskPrefabUI_cpp_7"));
    } else if (kind == "addGilded") {
        scene_->popups().open(PopupRequest::gildGrant(0));
    } else if (kind == "addMonsterCard") {
        scene_->popups().open(PopupRequest::cardPack(0));
    }
}

// The order matters: the model forgets the mercenary before the save, so the save no longer
// contains it. The page drops the row last, and `keep` holds the row until then.
void TaskPrefabUI::closeTask() {
    vg::RefPtr<TaskPrefabUI> keep(this);
    unschedule(kCountdownKey);
    taskLogic::getInstance()->deleteOneMercenary(record_.get());
    // The server holds hires to the band of the saved game: it hears of the dismissal at once.
    if (scene_->engine) scene_->engine->saveDataToServer(false);
    if (page_) page_->deleteOneMercenaryUI(this);
}

// Takes away only the node; unlike closeTask, the mercenary stays in the model. Removal may free
// the row, so nothing may touch its members after it.
void TaskPrefabUI::closeLayer() {
    unschedule(kCountdownKey);
    removeFromParent();
}
