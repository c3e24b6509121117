/*
 * Runs two gold bonuses over the battle: a box that pays when tapped, and a flying chest that is
 * tapped down and then becomes one of three timed mini-games. UpdateStatus drives both, first
 * taking time off a running game, then drawing for a new box and a new chest. A caught chest
 * passes from ClickFlyTreasures through FlyDropCallBack to the game, and FlyUpdateTime closes the
 * game when its bar is empty. DropTreasuresGold shows the winnings; box gold goes straight to the
 * scene's pendingGold, while game gold gathers in totalGold and is paid between goldFloor and
 * goldCap. flyChest, caughtChest, miniGame and totalLabel together hold back the next chest.
 */
#include "battle/TreasuresLayer.h"

#include <algorithm>

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "battle/ILeftPanel.h"
#include "model/base/BigNumbers.h"
#include "platform/scene/Director.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/CardinalSplineTo.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/FadeIn.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/Hide.h"
#include "platform/actions/JumpBy.h"
#include "platform/actions/MoveBy.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/ScaleBy.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Spawn.h"
#include "platform/input/AccelerationListener.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/media/AudioEngine.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemSprite.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/scene/MotionStreak.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Sprite.h"

using namespace bigNumbers;
using gamestyle::sprite;

namespace {

constexpr int kDropGoldSound = 10;
constexpr int kGoldSound = 6;
const char* const kChestMusic = "flybox.mp3";

// random mod n for a float span, never dividing by zero.
float randomBelow(float span) {
    // The span is cut to whole units, so 220.7 gives 0 to 219, and a span below 1, even a negative
    // one, gives 0.
    return static_cast<float>(vg::Random::below(static_cast<std::uint32_t>(std::max(static_cast<int>(span), 1))));
}

}  // namespace

// Without a scene the new layer is released again and the caller gets null, so the destructor has
// to cope with a layer that was never initialised.
TreasuresLayer* TreasuresLayer::create(GamePlay* scene) {
    auto* layer = new TreasuresLayer();
    if (!scene || !layer->initWithScene(scene)) {
        layer->release();
        return nullptr;
    }
    return vg::autoreleased(layer);
}

// The listeners are still null if create gave up early, hence the checks. The accelerometer is
// switched on the Director, not on this layer, so a layer destroyed during the shake game has to
// turn it off itself.
TreasuresLayer::~TreasuresLayer() {
    vg::EventDispatcher& dispatcher = vg::Director::getInstance().getEventDispatcher();
    if (touchListener_) dispatcher.removeEventListener(touchListener_.get());
    if (accelListener_) dispatcher.removeEventListener(accelListener_.get());
    if (miniGame == kShakeGame) setAccelerometer(false);
}

bool TreasuresLayer::initWithScene(GamePlay* scene) {
    scene_ = scene;
    visible_ = scene->visibleSize;
    const float w = visible_.width;
    const float h = visible_.height;
    // On a 1000 by 600 screen boxes appear at x 410 to 630 and y 150 to 450.
    boxArea = vg::Rect(0.41f * w, 0.25f * h, 0.22f * w, 0.5f * h);
    // On the same screen the chest's area is x 410 to 1010 and y 318 to 522. Its right edge lies
    // 1% beyond the screen, and the chest starts from there.
    chestArea = vg::Rect(0.41f * w, 0.53f * h, 0.6f * w, 0.34f * h);
    // Coins and labels are made once, hidden, and then reused in turn by DropTreasuresGold, so a
    // drop creates no nodes.
    for (int i = 0; i < kPoolSize; ++i) {
        vg::Sprite* coin = sprite("coin_ground.png");
        coin->setScale(scene->uiScale);
        coin->setVisible(false);
        addChild(coin, 2);
        treasureCoins[static_cast<std::size_t>(i)] = vg::RefPtr<vg::Sprite>(coin);
        vg::Label* label = gamestyle::label("", 50, vg::Color4B(236, 57, 55, 255));
        label->setVisible(false);
        addChild(label, 3);
        treasureGoldLabels[static_cast<std::size_t>(i)] = vg::RefPtr<vg::Label>(label);
    }
    // Only the first touch of each batch counts, so extra fingers landing in the same event do
    // nothing.
    touchListener_ = vg::TouchAllAtOnceListener::create();
    touchListener_->onTouchesBegan = [this](const std::vector<vg::Touch*>& touches, vg::Event*) {
        if (!touches.empty()) onTouchBegan(touches.front()->getLocation());
    };
    touchListener_->onTouchesMoved = [this](const std::vector<vg::Touch*>& touches, vg::Event*) {
        if (!touches.empty()) onTouchMoved(touches.front()->getLocation());
    };
    touchListener_->onTouchesEnded = [this](const std::vector<vg::Touch*>& touches, vg::Event*) {
        if (!touches.empty()) onTouchEnded(touches.front()->getLocation());
    };
    accelListener_ = vg::AccelerationListener::create(
        [this](const vg::Acceleration& sample, vg::Event*) { onAcceleration(sample.x, sample.y); });
    vg::EventDispatcher& dispatcher = vg::Director::getInstance().getEventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    dispatcher.addEventListenerWithSceneGraphPriority(accelListener_.get(), this);
    return true;
}

bool TreasuresLayer::checkTreasureShow(float chance) {
    // Written as a negation so that NaN is refused along with zero and negative chances.
    if (!(chance > 0)) return false;
    // The chance is a fraction, resolved to 1 in 10000: 0.25 wins on draws 0 to 2499. Anything
    // below 0.0001 is cut to 0 and never wins, and 1 or more wins on every draw.
    return static_cast<int>(vg::Random::next32() % 10000) < static_cast<int>(chance * 10000);
}

// This layer has its own listener, so it follows the scene's: when that one is missing or
// disabled, onTouchBegan ignores the touch.
bool TreasuresLayer::touchGateOpen() const { return scene_->touchListener && scene_->touchListener->isEnabled(); }

void TreasuresLayer::setAccelerometer(bool on) { vg::Director::getInstance().setAccelerometerEnabled(on); }

// The elapsed time is not used: each call takes 10 points off a running game's bar, so a full bar
// lasts ten calls and the call rate sets the length of the game.
void TreasuresLayer::UpdateStatus(float /*dt*/) {
    FlyUpdateTime(10);
    UpdateRandomBox();
    UpdateFlyTreasures();
}

// ---------------------------------------------------------------------------
// The random box
// ---------------------------------------------------------------------------

void TreasuresLayer::UpdateRandomBox() {
    if (!forceRandomBox && !checkTreasureShow(scene_->engine->randomBoxChance)) return;
    // Only one box at a time. Returning before the flag is cleared keeps a forced box waiting
    // until the present one is opened.
    if (randomBox) return;
    if (!scene_->soundOff) vg::AudioEngine::getInstance().playBackgroundMusic(kChestMusic, true);
    forceRandomBox = false;
    // The mask gives 0 to 3, so the picture is one of randombox1 to randombox4.
    const std::string picture = vg::formatText("randombox%d.png", static_cast<int>(vg::Random::next32() & 3) + 1);
    auto* box = vg::MenuItemSprite::create(sprite(picture), sprite(picture), [this](vg::Ref*) { OpenRandomBox(); });
    box->getSelectedImage()->setScale(1.1f);
    box->setScale(scene_->uiScale * 1.1f);
    box->setPosition(boxArea.getMinX() + randomBelow(boxArea.size.width),
                     boxArea.getMinY() + randomBelow(boxArea.size.height));
    box->runAction(vg::RepeatForever::create(
        vg::Sequence::create({vg::JumpBy::create(0.5f, vg::Vec2(0, 0), 12, 2), vg::DelayTime::create(2.0f)})));
    vg::Menu* menu = vg::Menu::create({box});
    // With the menu at the origin, the box position worked out in layer coordinates holds
    // unchanged.
    menu->setPosition(0, 0);
    addChild(menu, 5);
    randomBox = box;
}

void TreasuresLayer::OpenRandomBox() {
    if (!randomBox) return;
    vg::Node* box = randomBox;
    // Forgotten before anything else, so a second tap during the fade pays nothing.
    randomBox = nullptr;
    if (!scene_->soundOff) scene_->judgeMusicType(true);
    // Worth 540 to 1439 seconds of gold, times the box rate. It must run while the box still has
    // its parent, because the coins start from the box's place on screen.
    DropTreasuresGold(box, 540 + vg::Random::next32() % 900, scene_->engine->randomBoxGoldRate, false);
    vg::Node* menu = box->getParent();
    if (auto* item = dynamic_cast<vg::MenuItem*>(box)) item->setEnabled(false);
    box->stopAllActions();
    // The whole menu is removed after the fade, and the box goes with it.
    box->runAction(
        vg::Sequence::create({vg::FadeOut::create(0.2f), vg::CallFunc::create([menu] { menu->removeFromParent(); })}));
}

// ---------------------------------------------------------------------------
// The flying chest
// ---------------------------------------------------------------------------

void TreasuresLayer::UpdateFlyTreasures() {
    if (!forceFlyChest && !checkTreasureShow(scene_->engine->flyBoxChance)) return;
    // A game's total still on its way to the payout holds the next chest back.
    if (flyChest || miniGame != kNoGame || caughtChest || totalLabel) return;
    if (!scene_->soundOff) vg::AudioEngine::getInstance().playBackgroundMusic(kChestMusic, true);
    pendingValues.clear();
    // This also uses up the forced flag, which stays set as long as the check above turns the
    // chest away.
    chestCaught = miniGameRunning = forceFlyChest = false;

    flyChest = sprite("fly_box.png");
    flyChest->setScale(scene_->uiScale * 1.2f);
    const float minY = chestArea.getMinY();
    const float height = chestArea.size.height;
    const vg::Vec2 start(chestArea.getMaxX(), minY + randomBelow(height));
    flyChest->setPosition(start);
    addChild(flyChest, 5);
    // One sixth of the area's width. The path has 13 points: five going left, the left edge, six
    // coming back and one a chest's width past the right edge. Each random step stays within its
    // own sixth, so with a start at 1010 and a step of 100, k = 2 lies between 711 and 810.
    const float a = chestArea.size.width / 6;
    auto y = [&] { return minY + randomBelow(height); };
    std::vector<vg::Vec2> path;
    for (int k = 0; k <= 4; ++k) path.emplace_back(start.x - static_cast<float>(k) * a - randomBelow(a), y());
    path.emplace_back(chestArea.getMinX(), y());
    for (int k = 5; k >= 0; --k) path.emplace_back(start.x - static_cast<float>(k) * a - randomBelow(a), y());
    path.emplace_back(chestArea.getMaxX() + flyChest->getContentSize().width, y());
    // A chest that is not caught flies for 24 seconds and then removes itself.
    vg::Action* flight = vg::Sequence::create(
        {vg::CardinalSplineTo::create(24, path, 0), vg::CallFunc::create([this] { RemoveFlyTreasure(); })});
    flight->setTag(1);
    flyChest->runAction(flight);
    const vg::Size chest = flyChest->getContentSize();
    makeGameBar(flyChest, vg::Vec2(chest.width * 0.5f, -chest.height * 0.1f), 0.3f, vg::Vec2(0, 1));
}

// Used twice: as the chest's remaining strength, hung under the chest, and as the clock of the
// mini-game, hung on the layer. It overwrites gameBar and gameBarFrame without removing the old
// nodes, so the earlier pair must already be gone or belong to a node that is going.
void TreasuresLayer::makeGameBar(vg::Node* parent, vg::Vec2 position, float scale, vg::Vec2 midpoint) {
    gameBarFrame = sprite("lifebar_container.png");
    gameBarFrame->setPosition(position);
    gameBarFrame->setScale(scale);
    parent->addChild(gameBarFrame, 1);
    gameBar = vg::ProgressBar::create(sprite("lifebar_progress.png"));
    gameBar->setType(vg::ProgressBar::Type::Bar);
    gameBar->setBarChangeRate(vg::Vec2(1, 0));
    gameBar->setMidpoint(midpoint);
    gameBar->setPercentage(100);
    gameBar->setPosition(position);
    gameBar->setScale(scale);
    parent->addChild(gameBar, 2);
}

void TreasuresLayer::RemoveFlyTreasure() {
    if (!flyChest) return;
    vg::AudioEngine::getInstance().stopBackgroundMusic();
    // Forced: the zone's music id has not changed, so an unforced choice would leave silence.
    if (!scene_->soundOff) scene_->judgeMusicType(true);
    chestCaught = false;
    // An uncaught chest takes its bar along as a child, so the pointers must not outlive it. Once
    // caughtChest is set they are left for the game to use.
    if (!caughtChest) {
        gameBar = nullptr;
        gameBarFrame = nullptr;
    }
    vg::Sprite* chest = flyChest;
    flyChest = nullptr;
    chest->removeFromParent();
}

void TreasuresLayer::onTouchBegan(vg::Vec2 point) {
    if (!touchGateOpen()) return;
    if (swipeStreak) swipeStreak->setVisible(true);
    if (!flyChest || chestCaught || !chestArea.containsPoint(point)) return;
    // A tap has to hit the chest itself as well as the flight area, so the part of the chest
    // outside the area does not count.
    if (!flyChest->getBoundingBox().containsPoint(point)) return;
    // Quick taps would otherwise start each pulse from a half-grown chest and let it swell, so the
    // old pulse is stopped and the base scale restored first.
    flyChest->stopActionByTag(kPulseTag);
    flyChest->setScale(scene_->uiScale * 1.2f);
    vg::Action* pulse =
        vg::Sequence::create({vg::ScaleBy::create(0.1f, 1.2f), vg::ScaleTo::create(0.1f, scene_->uiScale * 1.2f)});
    pulse->setTag(kPulseTag);
    flyChest->runAction(pulse);
    ClickFlyTreasures();
}

void TreasuresLayer::ClickFlyTreasures() {
    if (!flyChest || !gameBar) return;
    // Each tap takes 5 points, so the twentieth tap on a full bar catches the chest.
    gameBar->setPercentage(gameBar->getPercentage() - 5);
    if (gameBar->getPercentage() > 0) return;
    // Blocks further taps while the old chest fades; RemoveFlyTreasure clears it again.
    chestCaught = true;
    // This also cancels the flight, whose last step would have removed the chest.
    flyChest->stopAllActions();
    flyChest->setScale(scene_->uiScale * 1.2f);
    miniGame = static_cast<int>(vg::Random::next32() % 3) + 1;
    totalGold = clickerNum();
    const vg::Vec2 where = flyChest->getPosition();
    gameBar = nullptr;
    gameBarFrame = nullptr;
    vg::Sprite* chest = flyChest;
    chest->runAction(
        vg::Sequence::create({vg::FadeOut::create(0.1f), vg::CallFunc::create([this] { RemoveFlyTreasure(); })}));

    // A second sprite takes over from the fading chest at the same spot. It fades in for 0.3 s,
    // then moves and grows for 0.6 s, and only then does FlyDropCallBack set up the game.
    caughtChest = sprite("fly_box.png");
    caughtChest->setPosition(where);
    caughtChest->setScale(0.2f);
    caughtChest->setOpacity(0);
    addChild(caughtChest, 5);
    caughtChest->runAction(vg::Sequence::create(
        {vg::FadeIn::create(0.3f),
         vg::Spawn::create({vg::MoveTo::create(0.6f, vg::Vec2(0.6f * visible_.width, 0.5f * visible_.height)),
                            vg::ScaleTo::create(0.6f, 2 * scene_->uiScale)}),
         vg::CallFunc::create([this] { FlyDropCallBack(); })}));
}

void TreasuresLayer::FlyDropCallBack() {
    if (!caughtChest) return;
    // The least and the most a game can pay: the gold of half an hour and of an hour and a half.
    // Both are fixed here, before the game can drop anything.
    goldFloor = scene_->engine->getInAppGold(1800);
    goldCap = scene_->engine->getInAppGold(5400);
    const vg::Rect box = caughtChest->getBoundingBox();
    makeGameBar(this, vg::Vec2(caughtChest->getPositionX(), box.getMinY() - box.size.height * 0.1f),
                scene_->uiScale * 0.3f, vg::Vec2(0, 0));
    startGame();
    // Set only after the bar and the game exist, since FlyUpdateTime starts taking time off as
    // soon as this is true.
    miniGameRunning = true;
    PlayPromptAnimation();
}

// The game's clock. Reaching the gold cap also calls it with 100, which empties any bar and so
// ends the game at once.
void TreasuresLayer::FlyUpdateTime(float percent) {
    if (!miniGameRunning || !gameBar) return;
    gameBar->setPercentage(gameBar->getPercentage() - percent);
    if (gameBar->getPercentage() > 0) return;
    // Runs before endGameViews, because the bonus drops from the place of caughtChest.
    SpecalDrop();
    // Cleared before the game's own callback, so a nested call to FlyUpdateTime returns at once
    // and the game cannot end twice.
    miniGameRunning = false;
    switch (miniGame) {
        case kSwipeGame: HitMoveCallBack(); break;
        case kShakeGame: AccelerateCallBack(); break;
        case kNumberGame: HitNumberCallBack(); break;
        default: break;
    }
    endGameViews();
}

// totalLabel is left alone, since the total may still be on its way to the payout. Clearing
// caughtChest lifts one of the holds on the next chest.
void TreasuresLayer::endGameViews() {
    if (gameBar) gameBar->removeFromParent();
    if (gameBarFrame) gameBarFrame->removeFromParent();
    if (promptNode) promptNode->removeFromParent();
    if (caughtChest) caughtChest->removeFromParent();
    gameBar = nullptr;
    gameBarFrame = nullptr;
    promptNode = nullptr;
    guidePointer = nullptr;
    guideButtons.clear();
    caughtChest = nullptr;
}

// ---------------------------------------------------------------------------
// Gold
// ---------------------------------------------------------------------------

std::string TreasuresLayer::getGoldsString(clickerNum gold) const {
    return vg::formatText(gamestyle::text("GamePlayScene_cpp_7"), scene_->bigText(gold));
}

// Shows coins and a rising value at the node, worth the given seconds of gold times factor. Box
// gold is paid at once and number-game gold joins the total at once; swipe and shake gold counts
// only when its label has finished rising.
void TreasuresLayer::DropTreasuresGold(vg::Node* node, double seconds, float factor, bool fromGame) {
    if (!node || seconds == 0) return;
    if (!scene_->soundOff) scene_->playEffect(kDropGoldSound);
    const float w = visible_.width;
    const float h = visible_.height;
    // The node may hang from another parent, as the box does from its menu, so its position is
    // converted before the layer's own coins use it.
    const vg::Vec2 from =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const bool rising = fromGame && (miniGame == kSwipeGame || miniGame == kShakeGame);
    const int coins = fromGame && rising ? 1 : 10;
    for (int c = 0; c < coins; ++c) {
        vg::Sprite* coin = treasureCoins[static_cast<std::size_t>(nextTreasureCoin)].get();
        // The pool is a ring: when it comes round to a coin still in the air, that coin is stopped
        // and thrown again from the new place.
        nextTreasureCoin = (nextTreasureCoin + 1) % kPoolSize;
        coin->stopAllActions();
        coin->setPosition(from);
        coin->setVisible(true);
        // On a 1000 by 600 screen a coin lands between 200 to the left and 196 to the right, and
        // 120 to about 149 below its start.
        const vg::Vec2 jump(w * 0.2f * (static_cast<float>(vg::Random::next32() % 100) * 0.02f - 1),
                            -h * 0.25f * (static_cast<float>(vg::Random::next32() % 20) * 0.01f + 0.8f));
        const float height = h * 0.15f * (1 + static_cast<float>(vg::Random::next32() % 20) * 0.05f);
        coin->runAction(vg::Sequence::create(
            {vg::JumpBy::create(0.45f, jump, height, 1), vg::DelayTime::create(0.3f), vg::Hide::create()}));
    }
    const clickerNum value = mul(scene_->engine->getInAppGold(seconds), static_cast<double>(factor));
    vg::Label* text = treasureGoldLabels[static_cast<std::size_t>(nextTreasureLabel)].get();
    nextTreasureLabel = (nextTreasureLabel + 1) % kPoolSize;
    text->stopAllActions();
    text->setString(getGoldsString(value));
    text->setPosition(from);
    text->setScale(scene_->uiScale);
    text->setVisible(true);
    auto* rise = vg::Spawn::create(
        {vg::MoveBy::create(0.6f, vg::Vec2(0, 0.2f * h)), vg::ScaleTo::create(0.6f, 0.8f * scene_->uiScale)});
    if (rising) {
        // Queued in the order of the drops. The labels rise for the same 0.6 s, so
        // CalacAndPlayTotalGold can take values from the front.
        pendingValues.push_back(value);
        totalLabelPosition = from + vg::Vec2(0, 0.2f * h);
        text->runAction(vg::Sequence::create(
            {rise, vg::Hide::create(), vg::CallFunc::create([this] { CalacAndPlayTotalGold(); })}));
        return;
    }
    text->runAction(vg::Sequence::create({rise, vg::DelayTime::create(0.6f), vg::Hide::create()}));
    if (fromGame) {
        totalGold = add(totalGold, value);
        // Going over the cap ends the game. The total may stand above the cap for a moment;
        // FlyUpdateGolds trims it when paying.
        if (less(goldCap, totalGold)) FlyUpdateTime(100);
    } else {
        UpdateGolds(value);
    }
}

// True only if the sum went over the cap and was cut: with a cap of 100 and a total of 90, adding
// 20 gives 100 and true, while adding 10 gives 100 and false.
bool TreasuresLayer::addToTotal(const clickerNum& value) {
    totalGold = add(totalGold, value);
    if (!less(goldCap, totalGold)) return false;
    totalGold = goldCap;
    return true;
}

void TreasuresLayer::CalacAndPlayTotalGold() {
    // A late rise after the game's total was paid counts nothing.
    if (pendingValues.empty()) return;
    const bool capped = addToTotal(pendingValues.front());
    pendingValues.pop_front();
    if (!totalLabel) {
        totalLabel = gamestyle::label("", 50, vg::Color4B(255, 255, 255, 255));
        totalLabel->setPosition(totalLabelPosition);
        addChild(totalLabel, 4);
    }
    totalLabel->setString(getGoldsString(totalGold));
    totalLabel->stopAllActions();
    totalLabel->setScale(1);
    totalLabel->runAction(vg::Sequence::create({vg::ScaleTo::create(0.05f, 1.2f), vg::ScaleTo::create(0.05f, 1.0f)}));
    // Comes after the last use of the label, because it ends the game. If the time has already run
    // out, it does nothing.
    if (capped) FlyUpdateTime(100);
}

void TreasuresLayer::HideTotalGoldsLabel() {
    if (!totalLabel) {
        pendingValues.clear();
        return;
    }
    vg::Label* label = totalLabel;
    // Forgotten at once: the next game starts clean and a late rise pays nothing.
    totalLabel = nullptr;
    label->stopAllActions();
    // Values still rising when the game ends are counted now, up to the cap. Whatever is left over
    // is dropped below, so their labels find an empty queue when they arrive.
    while (!pendingValues.empty() && less(totalGold, goldCap)) {
        addToTotal(pendingValues.front());
        pendingValues.pop_front();
    }
    pendingValues.clear();
    label->setString(getGoldsString(totalGold));
    label->setScale(1);
    const clickerNum won = totalGold;
    // The label flies to the upper left corner and removes itself, through its own pointer because
    // the member is already null.
    label->runAction(vg::Sequence::create(
        {vg::DelayTime::create(0.2f),
         vg::Spawn::create({vg::ScaleBy::create(0.5f, 0.1f),
                            vg::MoveTo::create(0.5f, vg::Vec2(0.04f * visible_.width, 0.95f * visible_.height))}),
         vg::CallFunc::create([label] { label->removeFromParent(); })}));
    totalGold = won;
    // The gold is credited right away, not when the label arrives.
    FlyUpdateGolds();
}

// Pays the total held between floor and cap, so a game that earned nothing still pays goldFloor.
// The total then returns to zero, and a second call would pay the floor again.
void TreasuresLayer::FlyUpdateGolds() {
    if (less(totalGold, goldFloor)) {
        UpdateGolds(goldFloor);
    } else if (less(goldCap, totalGold)) {
        UpdateGolds(goldCap);
    } else {
        UpdateGolds(totalGold);
    }
    totalGold = clickerNum();
}

void TreasuresLayer::UpdateGolds(clickerNum gold) {
    if (!scene_->soundOff) scene_->playEffect(kGoldSound);
    // The gold is added to the scene's pending sum, not to a balance here.
    scene_->pendingGold = add(scene_->pendingGold, gold);
}

void TreasuresLayer::SpecalDrop() {
    // Only draws of 0 and 1 out of 100 go on, a 2% chance. Of those, 8 in 10 give souls and 2 in
    // 10 a card, so 1.6% and 0.4% of finished games.
    if (vg::Random::next32() % 100 > 1) return;
    const vg::Vec2 where =
        caughtChest ? caughtChest->getPosition() : vg::Vec2(0.6f * visible_.width, 0.5f * visible_.height);
    if (vg::Random::next32() % 10 > 1) {
        const int souls = scene_->engine->calculateZoneLevelAscend();
        scene_->playMonsterHeroSoulDrop(where, souls, 40);
        scene_->engine->addAscend(souls);
        // Read back after the engine has added the souls, so the scene's copy matches before panel
        // 4, if open, is refreshed.
        scene_->ascendCount = scene_->engine->getAscends();
        if (scene_->openPanelIndex == 4 && scene_->getLeftPanel()) scene_->getLeftPanel()->updateAncientData();
    } else {
        scene_->playAutoPickUpCardAction(where, where - vg::Vec2(0.1f * visible_.width, 0.1f * visible_.height));
    }
}
