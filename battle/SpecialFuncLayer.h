#pragma once

#include <array>
#include <vector>

#include "battle/LongPress.h"
#include "battle/SkillTimer.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Layer.h"

class GamePlay;
namespace vg {
class Label;
class Node;
class Sprite;
class TouchAllAtOnceListener;
}  // namespace vg

// The bar of nine skills at the bottom of the battle scene: casts, the
// one-key cast of the saved order, long presses, the per-second cool-down
// tick with its persistence in the model, time away and the store's reset.
// A cast writes the skill's state into the scene; the cast visuals and the
// skill music are in SpecialFuncLayerEffects.cpp.
class SpecialFuncLayer : public vg::Layer {
public:
    static constexpr int kOneKeyTag = 9;
    static constexpr int kEditorTag = 465452;

    static SpecialFuncLayer* create();
    ~SpecialFuncLayer() override;
    const char* className() const override { return "SpecialFuncLayer"; }

    void initWithSuperScene(GamePlay* scene);
    void UpdateSkillButtons();
    void UpdateSkillsStatus();
    bool CheckCDResetStatus() const;
    void ResetCoolDownTimes();
    // Skill 4's timer (its gold factor), null for any other index.
    const SkillTimer* GetSkillInfos(int index) const;
    void ClearElement(bool remove);
    void ResumeCountDownTimer(vg::Ref* object);
    void updateOneKey();

    // Casting and the order.
    void skillButtonsCallback(vg::Node* button);
    void onekeyPlayAllSkills();
    void resetCoolDownTimeAtIndex(int skill);
    bool checksetSkillQuence() const;
    // The upper row (skills 5-8 and the one-key button).
    void ShowOrCloseSkills();
    // Touches: the button under a point (9 one-key, -1 none).
    int calacTouchLocation(vg::Vec2 point) const;
    void longPressButtons();
    void openSkillPopupLayer(int skill);
    // The info popup (kind 6) of a skill, from the bar or the order editor.
    static void openSkillPopupLayer(GamePlay& scene, int skill);
    void graySkill(vg::Node* button, bool gray);
    bool isReminderSkill() const;
    void update(float dt) override;

    // Effects (SpecialFuncLayerEffects.cpp).
    void playSkillEffect(vg::Node* button);
    void playReloadEffect(vg::Node* button, int count, float seconds);
    void playLastEffect(int skill);
    void removeSpriteChild();
    void playSkillMusic();
    void stopSkillMusic();
    void clearSkillEffect();

    vg::Node* skillButton(int skill) const;
    vg::Label* timerLabel(int skill) const;
    vg::Sprite* getOneKeyButton() const { return oneKeyButton; }
    vg::Node* getToggleButton() const { return toggleButton; }
    vg::Sprite* getReminderMark() const { return reminderMark; }

    std::array<SkillTimer, SkillTimer::kSkillCount> skillTimers;
    int lastCastSkill = -1;
    int skillMusicCount = 0;
    int touchedButton = -1;
    bool upperRowOpen = false, rowSliding = false, elementsCleared = false;
    std::vector<vg::RefPtr<vg::Node>> effectNodes;

private:
    SpecialFuncLayer();
    void addSpFuncButtons(int count);
    void restoreTimer(int skill);
    void applySkillRecord(int skill, bool announceUnlock);
    void showTimer(int skill);
    void castSkill(int skill);
    bool castable(int skill) const;
    void moveRow(bool open);
    void onTouchesBegan(vg::Vec2 point);
    void onTouchesEnded(vg::Vec2 point);
    // Effect steps.
    void skillAnimationPlay(vg::Node* button, int count, int kind, vg::Vec2 point, float seconds);
    void playLaserEffect(vg::Vec2 point, int kind, float seconds);
    void playProgressEffect(float seconds, vg::Vec2 point, int kind);
    void removeEffectNode(vg::Node* node, bool stopMusic);
    void trackEffect(vg::Node* node);

    GamePlay* scene_ = nullptr;
    vg::Size visible_;
    vg::Size barSize;
    vg::Node* barContainer = nullptr;
    vg::Sprite* barBackground = nullptr;
    std::vector<vg::RefPtr<vg::Sprite>> skillButtons;
    std::vector<vg::RefPtr<vg::Label>> timerLabels;
    int buttonSpacing = 0;
    vg::Sprite* toggleArrow = nullptr;
    vg::Node* toggleButton = nullptr;
    vg::Sprite* oneKeyButton = nullptr;
    vg::Sprite* reminderMark = nullptr;
    vg::RefPtr<vg::TouchAllAtOnceListener> touchListener_;
    // Monotonic time of the layer, for the tap test.
    double elapsed_ = 0;
    LongPress press_{7301};
};
