#pragma once

#include "platform/math/Vec2.h"
#include "platform/scene/Scene.h"

namespace vg {
class Label;
class MotionStreak;
class ProgressBar;
class Sprite;
class Touch;
}  // namespace vg

// A small scene showing what the engine does: a monster box to swipe
// across (every 50 points of a horizontal swipe inside it is a hit, drawn as
// a trail), a life bar the hits empty, a coin that jumps and fades on each
// kill, a spinning coin, buttons (hit, new monster, and a disabled one) and
// labels in both game fonts. Escape ends it. Pictures: DemoPictures' names.
class DemoScene : public vg::Scene {
public:
    static DemoScene* create();
    const char* className() const override { return "DemoScene"; }

    // Node names (for tests and screenshots).
    static constexpr const char* kMonsterBox = "monsterBox";
    static constexpr const char* kLifeBar = "life";
    static constexpr const char* kHitButton = "hitButton";
    static constexpr const char* kResetButton = "resetButton";
    static constexpr const char* kOffButton = "offButton";
    static constexpr const char* kTitle = "title";
    static constexpr const char* kKills = "kills";
    static constexpr const char* kCaption = "caption";
    static constexpr const char* kTrail = "trail";
    static constexpr const char* kSpinner = "spinner";
    static constexpr const char* kCoin = "coin";
    static constexpr float kSwipeStep = 50;

    int getHits() const { return hits_; }
    int getKills() const { return kills_; }
    // 100 for a new monster, down by 10 a hit.
    float getLife() const;

    void hit();
    void newMonster();

private:
    bool init();
    void addButtons();
    void addLabels();
    bool touchBegan(vg::Touch* touch);
    void touchMoved(vg::Touch* touch);
    void dropCoin();
    void updateKills();

    vg::Node* monsterBox_ = nullptr;
    vg::Sprite* monster_ = nullptr;
    vg::ProgressBar* life_ = nullptr;
    vg::MotionStreak* trail_ = nullptr;
    vg::Label* killsLabel_ = nullptr;
    vg::Vec2 swipeFrom_;
    bool swiping_ = false;
    int hits_ = 0;
    int kills_ = 0;
};
