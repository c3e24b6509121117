#pragma once

#include <array>
#include <deque>
#include <vector>

#include "model/base/clickerNum.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Rect.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Layer.h"

class GamePlay;
namespace vg {
class AccelerationListener;
class Label;
class Menu;
class MenuItem;
class MotionStreak;
class Node;
class ProgressBar;
class Sprite;
class TouchAllAtOnceListener;
}  // namespace vg

// The bonus gold of the battle scene: the random box that pays once when
// tapped, and the flying chest that twenty taps catch and that then starts
// one of three ten-second games (swipe through it, shake the device, tap
// five numbers in order). A game pays its total between a floor and a cap;
// swipe and shake pay only after a hit. The games are in TreasuresLayerGames.cpp.
class TreasuresLayer : public vg::Layer {
public:
    enum Game { kNoGame = 0, kSwipeGame = 1, kShakeGame = 2, kNumberGame = 3 };
    static constexpr int kPoolSize = 20;
    static constexpr int kPulseTag = 1222222;

    static TreasuresLayer* create(GamePlay* scene);
    ~TreasuresLayer() override;
    const char* className() const override { return "TreasuresLayer"; }

    // The scene's one-second tick.
    void UpdateStatus(float dt);
    void UpdateRandomBox();
    void UpdateFlyTreasures();
    void OpenRandomBox();
    void ClickFlyTreasures();
    void RemoveFlyTreasure();
    void FlyDropCallBack();
    void FlyUpdateTime(float percent);
    void DropTreasuresGold(vg::Node* node, double seconds, float factor, bool fromGame);
    void CalacAndPlayTotalGold();
    void HideTotalGoldsLabel();
    void FlyUpdateGolds();
    void UpdateGolds(clickerNum gold);
    void SpecalDrop();
    std::string getGoldsString(clickerNum gold) const;
    static bool checkTreasureShow(float chance);

    // Games.
    void HitMoveCallBack();
    void AccelerateCallBack();
    void onAcceleration(double x, double y);
    void StartHitNumber();
    void UpdateHitNumner();
    void NumberBtnCallBack(vg::MenuItem* item);
    void HitNumberCallBack();
    void PlayPromptAnimation();
    void GuideClickNumber();
    // Five distinct numbers 1-5 from the random source.
    static std::vector<int> drawPermutation();

    vg::Node* getRandomBox() const { return randomBox; }
    vg::Sprite* getFlyChest() const { return flyChest; }
    vg::Sprite* getCaughtChest() const { return caughtChest; }
    vg::ProgressBar* getGameBar() const { return gameBar; }
    vg::Label* getTotalLabel() const { return totalLabel; }
    const std::vector<vg::RefPtr<vg::MenuItem>>& getNumberButtons() const { return numberButtons; }
    vg::Sprite* getPromptNode() const { return promptNode; }

    bool forceRandomBox = false;
    bool forceFlyChest = false;
    int miniGame = kNoGame;
    bool miniGameRunning = false;
    bool chestCaught = false;
    clickerNum totalGold, goldCap, goldFloor;
    std::deque<clickerNum> pendingValues;
    int nextNumber = 1;
    bool swipeActive = false, insideChest = false;
    vg::Vec2 lastAcceleration;

private:
    TreasuresLayer() = default;
    bool initWithScene(GamePlay* scene);
    void onTouchBegan(vg::Vec2 point);
    void onTouchMoved(vg::Vec2 point);
    void onTouchEnded(vg::Vec2 point);
    void makeGameBar(vg::Node* parent, vg::Vec2 position, float scale, vg::Vec2 midpoint);
    void endGameViews();
    void startGame();
    void setAccelerometer(bool on);
    bool touchGateOpen() const;
    // Adds to the game's total; true when that crossed the cap (the total is then the cap).
    bool addToTotal(const clickerNum& value);

    GamePlay* scene_ = nullptr;
    vg::Size visible_;
    std::array<vg::RefPtr<vg::Sprite>, kPoolSize> treasureCoins;
    std::array<vg::RefPtr<vg::Label>, kPoolSize> treasureGoldLabels;
    int nextTreasureCoin = 0, nextTreasureLabel = 0;
    vg::Node* randomBox = nullptr;
    vg::Rect boxArea, chestArea;
    vg::Sprite* flyChest = nullptr;
    vg::Sprite* caughtChest = nullptr;
    vg::ProgressBar* gameBar = nullptr;
    vg::Sprite* gameBarFrame = nullptr;
    vg::Label* totalLabel = nullptr;
    vg::Vec2 totalLabelPosition;
    vg::MotionStreak* swipeStreak = nullptr;
    std::vector<vg::RefPtr<vg::MenuItem>> numberButtons;
    vg::Menu* numberPanel = nullptr;
    vg::Sprite* promptNode = nullptr;
    std::vector<vg::RefPtr<vg::Sprite>> guideButtons;
    int guideIndex = 0;
    vg::Sprite* guidePointer = nullptr;
    vg::RefPtr<vg::TouchAllAtOnceListener> touchListener_;
    vg::RefPtr<vg::AccelerationListener> accelListener_;
};
