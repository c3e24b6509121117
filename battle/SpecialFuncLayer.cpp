/*
 * Runs the skills bar: builds its buttons, casts skills, counts their cool-downs and slides the
 * upper row in and out. Each skill index ties together a SkillTimer, a button and a timer label,
 * while the scene's skillStates, skillBoostArmed and skillResetUsed hold the effects.
 * initWithSuperScene must come before a cast; a tap then goes through castable and
 * skillButtonsCallback to castSkill, which fills the counter. Calls of UpdateSkillsStatus bring
 * the counters down, end effects and pass the values to the engine. A skill counts as ready when
 * its timer label is hidden, so the label is state as well as display.
 */
#include "battle/SpecialFuncLayer.h"

#include <cmath>

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "battle/SkillPopups.h"
#include "battle/SkillQuenceLayer.h"
#include "model/base/RecordAccess.h"
#include "platform/scene/Director.h"
#include "platform/base/Integer.h"
#include "platform/system/NotificationCenter.h"
#include "platform/base/TextFormat.h"
#include "platform/system/UserDefault.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/MoveBy.h"
#include "platform/actions/Sequence.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemSprite.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using namespace recordAccess;
using gamestyle::sprite;

namespace {

constexpr int kKeyTag = 101;
constexpr int kIconTag = 102;
constexpr int kPlusTag = 103;
// Marks a locked button. It looks almost opaque but must differ from 255, because castable,
// skillButtonsCallback and isReminderSkill take 255 as owned, and applySkillRecord takes this
// value as not yet unlocked. Changing a button's opacity for looks would therefore change whether
// it can be cast.
constexpr std::uint8_t kLockedOpacity = 250;
const vg::Color4B kOutline(62, 27, 1, 255);
const char* const kReminderKey = "ShowSkillReminder";

std::string clockText(int seconds) { return vg::formatText("%d:%02d", seconds / 60, seconds % 60); }

vg::Label* timerText(const std::string& text, float size) {
    vg::Label* label = gamestyle::label(text, size, vg::Color4B(255, 255, 255, 255));
    label->enableOutline(kOutline, 2);
    return label;
}

bool reminderAllowed() { return vg::UserDefault::getInstance().getBoolForKey(kReminderKey, true); }

}  // namespace

SpecialFuncLayer* SpecialFuncLayer::create() { return vg::autoreleased(new SpecialFuncLayer()); }

SpecialFuncLayer::SpecialFuncLayer() {
    for (int i = 0; i < SkillTimer::kSkillCount; ++i) skillTimers[static_cast<std::size_t>(i)] = SkillTimer(i);
    visible_ = vg::Director::getInstance().getVisibleSize();
    // Observed from construction on, so updateOneKey has to cope with a bar that is not built yet.
    vg::NotificationCenter::getInstance().addObserver(this, "updateOneKey", [this](vg::Ref*) { updateOneKey(); });
}

SpecialFuncLayer::~SpecialFuncLayer() {
    // The scene goes first when it is torn down; its music is no concern then.
    scene_ = nullptr;
    ClearElement(false);
    vg::NotificationCenter::getInstance().removeObserver(this, "updateOneKey");
}

void SpecialFuncLayer::initWithSuperScene(GamePlay* scene) {
    scene_ = scene;
    const float uiScale = scene_->uiScale;
    auto* container = vg::Node::create();
    container->setAnchorPoint(vg::Vec2(0.5f, 0));
    container->setPosition(visible_.width * 0.725f, 0);
    barContainer = container;
    barBackground = sprite("specialfunc_background.png");
    barBackground->setScale(uiScale);
    barBackground->setAnchorPoint(vg::Vec2(0.5f, 0));
    barBackground->setPosition(0, 0);
    container->addChild(barBackground);
    const vg::Size content = barBackground->getContentSize();
    barSize = vg::Size(content.width * 0.74f, content.height * 2.2f);

    lastCastSkill = -1;
    skillMusicCount = 0;
    // Needs scene_, barBackground and barSize from above, and must run before isReminderSkill
    // below, which counts the owned buttons.
    addSpFuncButtons(SkillTimer::kSkillCount);
    scene_->addChild(container, 10);

    auto* toggle = vg::MenuItemSprite::create(sprite("spfunc_bottom_btn_bg.png"), sprite("spfunc_bottom_btn_bg.png"),
                                              [this](vg::Ref*) { ShowOrCloseSkills(); });
    toggle->getSelectedImage()->setScale(1.1f);
    toggle->setPosition(content.width * 0.93f, barSize.height * 0.43f);
    toggleButton = toggle;
    toggleArrow = sprite("spfunc_bottom_btn.png");
    toggleArrow->setPosition(toggle->getContentSize().width * 0.5f, toggle->getContentSize().height * 0.6f);
    toggleArrow->setRotation(180);
    toggle->addChild(toggleArrow);
    reminderMark = sprite("remind.png");
    reminderMark->setAnchorPoint(vg::Vec2(1, 1));
    reminderMark->setPosition(toggle->getContentSize().width, toggle->getContentSize().height);
    reminderMark->setScale(uiScale * 0.5f);
    reminderMark->setVisible(isReminderSkill() && reminderAllowed());
    toggle->addChild(reminderMark);
    vg::Menu* menu = vg::Menu::create({toggle});
    menu->setPosition(0, 0);
    barBackground->addChild(menu, 3);

    touchListener_ = vg::TouchAllAtOnceListener::create();
    touchListener_->onTouchesBegan = [this](const std::vector<vg::Touch*>& touches, vg::Event*) {
        if (!touches.empty()) onTouchesBegan(touches.front()->getLocation());
    };
    touchListener_->onTouchesEnded = [this](const std::vector<vg::Touch*>& touches, vg::Event*) {
        if (!touches.empty()) onTouchesEnded(touches.front()->getLocation());
    };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_.get(),
                                                                                            container);
    vg::NotificationCenter::getInstance().addObserver(this, "ResumeCountDown",
                                                      [this](vg::Ref* object) { ResumeCountDownTimer(object); });
    scene_->addChild(this, 10);
    scheduleUpdate();
    updateOneKey();
}

void SpecialFuncLayer::addSpFuncButtons(int count) {
    vg::Array* skills = scene_->engine->getSkillInfos();
    const float width = barBackground->getContentSize().width;
    for (int i = 0; i < count; ++i) {
        vg::Sprite* button = sprite("special_func_lock.png");
        const vg::Size size = button->getContentSize();
        vg::Sprite* icon = sprite(vg::formatText("skill_%d.png", i + 1));
        icon->setPosition(size.width * 0.5f, size.height * 0.5f);
        button->addChild(icon, 0, kIconTag);
        if (flagOf(dictAt(skills, i), "owned")) {
            button->setOpacity(255);
        } else {
            button->setOpacity(kLockedOpacity);
            vg::Sprite* key = sprite("skill_key.png");
            key->setPosition(size.width * 0.5f, size.height * 0.5f);
            button->addChild(key, 1, kKeyTag);
            icon->setOpacity(150);
            icon->setColor(vg::Color3B(60, 60, 60));
        }
        buttonSpacing = static_cast<int>(size.width * 1.03f);
        // Skills 5-8 take slots 0-3 and the one-key button slot 4, at the same height as skills
        // 0-4. They stay hidden there until moveRow lifts them into an upper row by buttonSpacing.
        const int slot = i <= 4 ? i : i - 5;
        button->setPosition(width * 0.075f + size.width * 0.5f + static_cast<float>(slot * buttonSpacing),
                            barSize.height * 0.5f);
        button->setVisible(i <= 4);
        button->setTag(i);
        vg::Label* label = timerText("00:00", 17);
        label->setPosition(size.width * 0.5f, size.height * 0.5f);
        label->setVisible(false);
        button->addChild(label, 2);
        timerLabels.emplace_back(label);
        skillButtons.emplace_back(button);
        // Integer division gives skills 0-4 depth 2 and skills 5-8 depth 1, so the upper row
        // slides out from behind the lower one.
        barBackground->addChild(button, (9 - i) / 5 + 1);
        if (flagOf(dictAt(skills, i), "owned")) restoreTimer(i);
    }

    oneKeyButton = sprite("special_func_lock.png");
    const vg::Size size = oneKeyButton->getContentSize();
    vg::Sprite* icon = sprite("skill_onekey.png");
    icon->setPosition(size.width * 0.5f, size.height * 0.5f);
    oneKeyButton->addChild(icon, 0, kIconTag);
    vg::Label* plus = timerText("+", 40);
    plus->setPosition(size.width * 0.5f, size.height * 0.5f);
    oneKeyButton->addChild(plus, 2, kPlusTag);
    oneKeyButton->setTag(kOneKeyTag);
    oneKeyButton->setPosition(width * 0.075f + size.width * 0.5f + static_cast<float>(4 * buttonSpacing),
                              barSize.height * 0.5f);
    oneKeyButton->setVisible(false);
    barBackground->addChild(oneKeyButton, 1);
}

void SpecialFuncLayer::restoreTimer(int skill) {
    SkillTimer& timer = skillTimers[static_cast<std::size_t>(skill)];
    // The record's remaining time is set first and the length is then assigned without a shift.
    // Through changeCoolDown, a stored 200 would shrink to 50 when the length goes from the
    // constructor's 600 to 450.
    timer.remaining = intOf(dictAt(scene_->engine->getSkillInfos(), skill), "time");
    applySkillRecord(skill, false);
    if (timer.remaining < 0) timer.remaining = 0;
    if (timer.remaining >= 1) {
        if (timer.remaining > timer.fullCoolDown) timer.remaining = timer.fullCoolDown;
        showTimer(skill);
        graySkill(skillButton(skill), true);
    }
}

// The cool-down and effect length from the model's record; a running
// cool-down follows a change of its length.
void SpecialFuncLayer::applySkillRecord(int skill, bool announceUnlock) {
    vg::Dictionary* record = dictAt(scene_->engine->getSkillInfos(), skill);
    SkillTimer& timer = skillTimers[static_cast<std::size_t>(skill)];
    vg::Node* button = skillButton(skill);
    // The opacity is raised to 255 here, so the unlock message shows once per skill and later
    // refreshes pass over it.
    if (announceUnlock && button && flagOf(record, "owned") && button->getOpacity() == kLockedOpacity) {
        button->setOpacity(255);
        button->removeChildByTag(kKeyTag);
        if (vg::Node* icon = button->getChildByTag(kIconTag)) {
            icon->setOpacity(255);
            icon->setColor(vg::Color3B(255, 255, 255));
        }
        scene_->ShowAlertMessage(vg::formatText(gamestyle::text("SpecialFuncLayer_cpp_1"), textOf(record, "name")));
    }
    if (SkillTimer::hasTimedEffect(skill)) {
        // useTime extends the base 30 s: 10 gives an effect of 40 s. For skill 4 a gainGoldRate of
        // 0.5 makes a factor of 1.5.
        timer.effectDuration = static_cast<int>(numberOf(record, "useTime") + 30);
        if (skill == 4) timer.goldFactor = static_cast<float>(numberOf(record, "gainGoldRate")) + 1.0f;
    }
    const int newFull = SkillTimer::coolDownFor(skill, static_cast<float>(numberOf(record, "cooldownRate")));
    if (announceUnlock) {
        timer.changeCoolDown(newFull);
    } else {
        timer.fullCoolDown = newFull;
    }
}

void SpecialFuncLayer::UpdateSkillButtons() {
    if (elementsCleared || !scene_) return;
    for (int i = 0; i < static_cast<int>(skillButtons.size()); ++i) applySkillRecord(i, true);
}

vg::Node* SpecialFuncLayer::skillButton(int skill) const {
    return skill >= 0 && skill < static_cast<int>(skillButtons.size())
               ? skillButtons[static_cast<std::size_t>(skill)].get()
               : nullptr;
}

vg::Label* SpecialFuncLayer::timerLabel(int skill) const {
    return skill >= 0 && skill < static_cast<int>(timerLabels.size())
               ? timerLabels[static_cast<std::size_t>(skill)].get()
               : nullptr;
}

void SpecialFuncLayer::showTimer(int skill) {
    if (vg::Label* label = timerLabel(skill)) {
        label->setString(clockText(skillTimers[static_cast<std::size_t>(skill)].remaining));
        label->setVisible(true);
    }
}

void SpecialFuncLayer::graySkill(vg::Node* button, bool gray) {
    if (!button) return;
    if (vg::Node* icon = button->getChildByTag(kIconTag)) {
        icon->setColor(gray ? vg::Color3B(120, 120, 120) : vg::Color3B(255, 255, 255));
    }
}

bool SpecialFuncLayer::isReminderSkill() const {
    int owned = 0;
    for (const auto& button : skillButtons) owned += button->getOpacity() == 255 ? 1 : 0;
    return owned > 5;
}

// ---------------------------------------------------------------------------
// Casting
// ---------------------------------------------------------------------------

void SpecialFuncLayer::skillButtonsCallback(vg::Node* button) {
    // The one-key cast comes through here as well, so it too does nothing while the scene's
    // touchListener is off or the skill is locked.
    if (!button || !scene_ || !scene_->touchListener || !scene_->touchListener->isEnabled()) return;
    if (button->getOpacity() != 255) return;
    castSkill(button->getTag());
}

void SpecialFuncLayer::castSkill(int i) {
    if (i < 0 || i >= SkillTimer::kSkillCount) return;
    SkillTimer& timer = skillTimers[static_cast<std::size_t>(i)];
    // A pending reset lets skills 0-6 be cast again while their counter still runs; for 7 and 8
    // the counter must be 0.
    const bool refused = i <= 6 ? timer.remaining != 0 && !timer.resetPending : timer.remaining != 0;
    vg::Node* button = skillButton(i);
    if (!scene_->soundOff) scene_->playEffect(1);
    scene_->castSkillIndex = i;
    if (refused) return;
    playSkillEffect(button);
    timer.remaining = timer.fullCoolDown;
    timer.resetPending = false;
    if (i <= 6) {
        // An armed boost is spent by the next cast of skills 0-6: a timed skill then gets state 2
        // instead of 1, and the DPS skill passes 0.1 instead of 0.05.
        const bool boosted = scene_->skillBoostArmed;
        if (boosted) {
            scene_->skillBoostArmed = false;
            playReloadEffect(button, 8, 0.8f);
            removeSpriteChild();
        }
        if (i == SkillTimer::kDpsSkill) {
            scene_->engine->setDpsCoefficient(boosted ? 0.1f : 0.05f);
            scene_->engine->recalculate();
            scene_->UpdateLeftPanel(false);
            graySkill(button, true);
        } else {
            scene_->skillStates[static_cast<std::size_t>(i)] = boosted ? 2 : 1;
        }
    } else if (i == SkillTimer::kBoostSkill) {
        scene_->skillBoostArmed = true;
    } else {
        scene_->skillResetUsed = true;
        graySkill(button, true);
        removeSpriteChild();
        // lastCastSkill still names the skill cast before this one, as it is updated only at the
        // end. If there is none, or it was the reset skill itself, the -1 makes the call return at
        // once.
        resetCoolDownTimeAtIndex(lastCastSkill);
    }
    showTimer(i);
    lastCastSkill = i == SkillTimer::kResetSkill ? -1 : i;
}

bool SpecialFuncLayer::castable(int skill) const {
    const vg::Node* button = skillButton(skill);
    const vg::Label* label = timerLabel(skill);
    // A hidden label, not a zero counter, means ready: after a reset during its effect, a skill
    // counts on unseen and may still be cast.
    return button && label && !label->isVisible() && button->getOpacity() == 255;
}

bool SpecialFuncLayer::checksetSkillQuence() const {
    if (!scene_) return false;
    for (int n : scene_->skillSequence) {
        if (n > 0) return true;
    }
    return false;
}

void SpecialFuncLayer::onekeyPlayAllSkills() {
    const std::vector<int>& order = scene_->skillSequence;
    for (int n = 1; n <= SkillTimer::kSkillCount; ++n) {
        // Casts by rising number; 0 means left out, and gaps are passed over. With 2, 0, 1 for the
        // first three skills, skill 2 goes first, then skill 0. If two skills share a number, only
        // the one with the lower index is tried.
        for (int j = 0; j < static_cast<int>(order.size()) && j < SkillTimer::kSkillCount; ++j) {
            if (order[static_cast<std::size_t>(j)] != n) continue;
            // Checked just before each cast, since an earlier one can change it: the reset skill
            // may free a skill that has a later number.
            if (castable(j)) skillButtonsCallback(skillButton(j));
            break;
        }
    }
}

// What a reset does depends on the skill. A timed one still in effect is only marked resetPending,
// and one past its effect becomes ready at once. The DPS skill loses at most an hour, and an armed
// boost passes the reset on to two of the skills 0-6.
void SpecialFuncLayer::resetCoolDownTimeAtIndex(int i) {
    if (i < 0 || i >= SkillTimer::kSkillCount) return;
    SkillTimer& timer = skillTimers[static_cast<std::size_t>(i)];
    // A cool-down ended by the reset looks ready, as one that ran out: the
    // tick no longer visits it, and a shown timer would block every tap.
    auto endCoolDown = [this, &timer, i] {
        timer.remaining = 0;
        if (vg::Label* label = timerLabel(i)) label->setVisible(false);
        graySkill(skillButton(i), false);
    };
    if (SkillTimer::hasTimedEffect(i)) {
        if (scene_->skillStates[static_cast<std::size_t>(i)] != 0) {
            timer.resetPending = true;
            playLastEffect(i);
        } else {
            endCoolDown();
        }
    } else if (i == SkillTimer::kDpsSkill) {
        // With more than 3600 s left, one hour comes off and the counter stays above 0, so 57600
        // becomes 54000 and the label stays on. 3600 or less ends the cool-down.
        if (timer.remaining > timer.effectDuration) {
            timer.remaining -= 3600;
            playLastEffect(i);
        } else {
            endCoolDown();
            scene_->skillStates[5] = 0;
        }
    } else if (i == SkillTimer::kBoostSkill) {
        if (!scene_->skillBoostArmed) return;
        scene_->skillBoostArmed = false;
        playLastEffect(6);
        // The two skills of 0-6 cast most recently.
        int first = -1, second = -1;
        auto age = [this](int s) {
            const SkillTimer& t = skillTimers[static_cast<std::size_t>(s)];
            // Seconds since the cast: 600 full with 450 left gives 150. A ready skill gets its
            // full length as its age.
            return t.fullCoolDown - t.remaining;
        };
        for (int s = 0; s <= 6; ++s) {
            // Equal ages keep the lower index. The bound leaves out a ready DPS skill at rate 0,
            // whose age is exactly 57600.
            if (age(s) < 57600 && (first < 0 || age(s) < age(first))) first = s;
        }
        for (int s = 0; s <= 6; ++s) {
            if (s != first && age(s) < 57600 && (second < 0 || age(s) < age(second))) second = s;
        }
        // Both indexes are within 0-6, so the recursion cannot come back to this branch.
        if (first >= 0) resetCoolDownTimeAtIndex(first);
        if (second >= 0) resetCoolDownTimeAtIndex(second);
        return;
    }
    // Only a pending reset gets here with time left. Hiding the label makes castable accept the
    // skill while its effect and its counter go on.
    if (i <= 6 && i != SkillTimer::kDpsSkill && timer.remaining > 0) {
        if (vg::Label* label = timerLabel(i)) label->setVisible(false);
        graySkill(skillButton(i), false);
    }
}

// ---------------------------------------------------------------------------
// The tick, time away and the store's reset
// ---------------------------------------------------------------------------

void SpecialFuncLayer::UpdateSkillsStatus() {
    if (elementsCleared || !scene_ || skillButtons.size() < SkillTimer::kSkillCount) return;
    if (reminderMark && !reminderMark->isVisible() && isReminderSkill() && reminderAllowed()) {
        reminderMark->setVisible(true);
    }
    for (int i = 0; i < SkillTimer::kSkillCount; ++i) {
        SkillTimer& timer = skillTimers[static_cast<std::size_t>(i)];
        if (timer.remaining <= 0) continue;
        timer.remaining -= 1;
        vg::Label* label = timerLabel(i);
        vg::Node* button = skillButton(i);
        label->setString(clockText(timer.remaining));
        // One call takes one second off. With 600 full and a 30 s effect this turns true at 569,
        // on the 31st tick after the cast.
        const bool pastEffect = timer.remaining < timer.fullCoolDown - timer.effectDuration;
        // Also the end of effects as long as the whole cool-down, for which pastEffect never turns
        // true: their state is cleared here at the latest.
        if (timer.remaining == 0) {
            label->setVisible(false);
            graySkill(button, false);
            if (i <= 6) scene_->skillStates[static_cast<std::size_t>(i)] = 0;
            if (i == SkillTimer::kBoostSkill) scene_->skillBoostArmed = false;
            if (i == SkillTimer::kResetSkill) scene_->skillResetUsed = false;
        } else if (i == 0 && pastEffect) {
            scene_->skillStates[0] = 0;
            // Skill 0 drops the rest of its cool-down once its effect is over. The other timed
            // skills with a pending reset keep counting unseen until 0 or the next cast.
            if (timer.resetPending) {
                timer.resetPending = false;
                timer.remaining = 0;
                label->setVisible(false);
                graySkill(button, false);
            } else {
                graySkill(button, true);
            }
        } else if (SkillTimer::hasTimedEffect(i) && pastEffect) {
            scene_->skillStates[static_cast<std::size_t>(i)] = 0;
            // A hidden label means a pending reset, so the icon must stay bright.
            if (label->isVisible()) graySkill(button, true);
        } else if (i == SkillTimer::kBoostSkill && !scene_->skillBoostArmed && label->isVisible()) {
            // The boost stays bright while armed and turns gray on the first tick after a cast has
            // spent it.
            graySkill(button, true);
        }
    }
    for (int i = 0; i < SkillTimer::kSkillCount; ++i) {
        scene_->engine->setHeroSkill(i, skillTimers[static_cast<std::size_t>(i)].remaining);
    }
}

bool SpecialFuncLayer::CheckCDResetStatus() const {
    bool anyRunning = false;
    for (const SkillTimer& timer : skillTimers) anyRunning = anyRunning || timer.remaining != 0;
    if (!anyRunning || !scene_) return false;
    // A running effect of a timed skill rules the reset out; the DPS skill is passed over, so its
    // long cool-down does not.
    for (int i = 0; i <= 6; ++i) {
        if (i != SkillTimer::kDpsSkill && scene_->skillStates[static_cast<std::size_t>(i)] != 0) return false;
    }
    return true;
}

void SpecialFuncLayer::ResetCoolDownTimes() {
    if (!scene_) return;
    removeSpriteChild();
    skillMusicCount = 1;
    stopSkillMusic();
    for (int i = 0; i < SkillTimer::kSkillCount; ++i) {
        SkillTimer& timer = skillTimers[static_cast<std::size_t>(i)];
        if (timer.remaining <= 0) continue;
        if (SkillTimer::hasTimedEffect(i) && scene_->skillStates[static_cast<std::size_t>(i)] != 0) continue;
        // 1 rather than 0: UpdateSkillsStatus skips finished counters, and its step from 1 to 0 is
        // what hides the label, restores the tint and clears the scene's flags. Skills still in
        // effect were passed over above.
        timer.remaining = 1;
    }
}

void SpecialFuncLayer::ResumeCountDownTimer(vg::Ref* object) {
    auto* seconds = dynamic_cast<vg::Integer*>(object);
    // A payload that is not an Integer is ignored. Otherwise 50 left and 80 s away leaves 1, which
    // the tick then finishes.
    if (!seconds) return;
    for (SkillTimer& timer : skillTimers) timer.subtractAway(seconds->getValue());
}

// Answers only for index 4, the one skill whose goldFactor is set from its record; callers must
// expect null for the rest.
const SkillTimer* SpecialFuncLayer::GetSkillInfos(int index) const { return index == 4 ? &skillTimers[4] : nullptr; }

void SpecialFuncLayer::updateOneKey() {
    if (!oneKeyButton) return;
    const bool set = checksetSkillQuence();
    if (vg::Node* icon = oneKeyButton->getChildByTag(kIconTag)) {
        icon->setColor(set ? vg::Color3B(255, 255, 255) : vg::Color3B(120, 120, 120));
    }
    // onTouchesEnded reads this visibility: with the plus shown a tap opens the editor, without it
    // the tap casts the saved order.
    if (vg::Node* plus = oneKeyButton->getChildByTag(kPlusTag)) plus->setVisible(!set);
}

void SpecialFuncLayer::ClearElement(bool remove) {
    if (elementsCleared) return;
    // Set first, it makes a second call, such as the destructor's, return at once and stops
    // UpdateSkillsStatus and UpdateSkillButtons from using the emptied lists.
    elementsCleared = true;
    skillButtons.clear();
    clearSkillEffect();
    timerLabels.clear();
    if (touchListener_) {
        vg::Director::getInstance().getEventDispatcher().removeEventListener(touchListener_.get());
        touchListener_.reset();
    }
    if (remove && barContainer) barContainer->removeFromParent();
    barContainer = nullptr;
    vg::NotificationCenter::getInstance().removeObserver(this, "ResumeCountDown");
}

// ---------------------------------------------------------------------------
// The upper row
// ---------------------------------------------------------------------------

void SpecialFuncLayer::ShowOrCloseSkills() {
    // The slide moves by a relative step and settles visibility at its end, so a second one must
    // not start before it is over.
    if (rowSliding || !scene_ || skillButtons.size() < SkillTimer::kSkillCount) return;
    if (!scene_->soundOff) scene_->playEffect(1);
    if (reminderMark && reminderMark->isVisible()) {
        reminderMark->setVisible(false);
        vg::UserDefault::getInstance().setBoolForKey(kReminderKey, false);
    }
    moveRow(!oneKeyButton->isVisible());
}

void SpecialFuncLayer::moveRow(bool open) {
    rowSliding = true;
    toggleArrow->setRotation(open ? 0.0f : 180.0f);
    const vg::Vec2 step(0, static_cast<float>(open ? buttonSpacing : -buttonSpacing));
    std::vector<vg::Node*> row{oneKeyButton};
    for (int i = 5; i < SkillTimer::kSkillCount; ++i) {
        // When closing, only buttons on show are moved; a hidden one is already in its lower place
        // and would sink below it.
        if (open || skillButton(i)->isVisible()) row.push_back(skillButton(i));
    }
    for (vg::Node* node : row) {
        if (open) node->setVisible(true);
        const bool oneKey = node == oneKeyButton;
        node->runAction(
            vg::Sequence::create({vg::MoveBy::create(0.05f, step), vg::CallFunc::create([this, node, open, oneKey] {
                                      if (!open) node->setVisible(false);
                                      // All the slides take 0.05 s, so the one-key button, which
                                      // is always in the row, reports the end for the whole row.
                                      if (oneKey) {
                                          rowSliding = false;
                                          upperRowOpen = open;
                                      }
                                  })}));
    }
}

// ---------------------------------------------------------------------------
// Taps and long presses
// ---------------------------------------------------------------------------

void SpecialFuncLayer::update(float dt) { elapsed_ += dt; }

int SpecialFuncLayer::calacTouchLocation(vg::Vec2 point) const {
    if (skillButtons.empty()) return -1;
    auto contains = [point](const vg::Node* node) {
        const vg::Vec2 local = node->convertToNodeSpace(point);
        const vg::Rect box = node->getBoundingBox();
        return local.x >= 0 && local.y >= 0 && local.x <= box.size.width && local.y <= box.size.height;
    };
    for (const auto& button : skillButtons) {
        // While the row is closed, its buttons lie at the same spots as the lower ones, so only
        // visible ones may be hit. The tag is the skill index.
        if (button->isVisible() && contains(button.get())) return button->getTag();
    }
    if (oneKeyButton && oneKeyButton->isVisible() && contains(oneKeyButton)) return kOneKeyTag;
    return -1;
}

void SpecialFuncLayer::onTouchesBegan(vg::Vec2 point) {
    if (!scene_ || !scene_->touchListener || !scene_->touchListener->isEnabled()) return;
    touchedButton = calacTouchLocation(point);
    press_.begin(*this, scene_->longPressPending, elapsed_, [this] { longPressButtons(); });
}

void SpecialFuncLayer::onTouchesEnded(vg::Vec2 point) {
    if (!scene_) return;
    // The press is ended before the checks below, so one started earlier is closed even if the tap
    // is then ignored.
    const bool tap = press_.end(*this, scene_->longPressPending, elapsed_);
    if (!scene_->touchListener || !scene_->touchListener->isEnabled() || scene_->popupOpen) return;
    if (scene_->getChildByTag(kEditorTag) || !tap) return;
    const int i = calacTouchLocation(point);
    if (i < 0 || i != touchedButton) return;
    if (i == kOneKeyTag) {
        const vg::Node* plus = oneKeyButton->getChildByTag(kPlusTag);
        if (plus && plus->isVisible()) {
            SkillQuenceLayer::create(scene_);
        } else {
            onekeyPlayAllSkills();
        }
    } else if (castable(i)) {
        skillButtonsCallback(skillButton(i));
    }
}

void SpecialFuncLayer::longPressButtons() {
    if (!scene_ || !press_.fire(scene_->longPressPending)) return;
    if (touchedButton == kOneKeyTag) {
        // A long press opens the editor even when an order is set, which is the way to change it,
        // since a tap would cast.
        SkillQuenceLayer::create(scene_);
    } else if (touchedButton >= 0 && touchedButton < SkillTimer::kSkillCount) {
        // Ownership is not checked, so locked skills open their info too.
        openSkillPopupLayer(touchedButton);
    }
}

void SpecialFuncLayer::openSkillPopupLayer(int skill) { openSkillPopupLayer(*scene_, skill); }

void SpecialFuncLayer::openSkillPopupLayer(GamePlay& scene, int skill) {
    // The selection goes into the scene first, as openInfoPopup takes its kind and index from
    // there. Working on a given scene, this overload lets the order editor open the same popup
    // without the bar.
    scene.infoPopupKind = 6;
    scene.infoPopupIndex = skill;
    if (scene.skillPopups) scene.skillPopups->openInfoPopup(scene);
}
