/*
 * Builds one scene at fixed coordinates and turns swipes and button presses into hits on a
 * monster. Touch events move the trail and measure horizontal travel inside the box; enough travel
 * calls the same hit routine as the button. The life bar is the only store of the monster's life,
 * so hits read the percentage back, lower it, and at zero count a kill, drop a coin and start a
 * fresh monster. Setup must finish before the first hit, because hits use the bar, sprite and
 * kills label through plain pointers.
 */
#include "tools/demo/DemoScene.h"

#include <cmath>

#include "platform/scene/Director.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/EaseBackInOut.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/JumpBy.h"
#include "platform/actions/RemoveSelf.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/RotateBy.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/KeyListener.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/MotionStreak.h"
#include "platform/scene/NineSliceSprite.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Sprite.h"

namespace {

constexpr float kLifePerHit = 10;
// Shared by the hit pop and the new monster's growth, so starting one can stop the other and two
// scale actions never compete for the sprite.
constexpr int kMonsterPopTag = 7;
const vg::Color4B kBrown(61, 26, 0, 255);

vg::MenuItemImage* button(const std::string& caption, const char* name, vg::MenuItem::Callback callback) {
    auto* item = vg::MenuItemImage::create("demo_button.png", "demo_button_pressed.png", "demo_button_disabled.png",
                                           std::move(callback));
    item->setName(name);
    auto* label = vg::Label::createWithTTF(caption, "arial.ttf", 24);
    label->setTextColor(vg::Color4B(255, 255, 255, 255));
    // A child is placed in its parent's coordinates, so half the item's size puts the caption at
    // the middle of the button.
    label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    item->addChild(label);
    return item;
}

}  // namespace

DemoScene* DemoScene::create() {
    auto* scene = new DemoScene();
    if (!scene->init()) {
        // Deleted directly because the scene has not yet been handed to autorelease at this point.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool DemoScene::init() {
    addChild(vg::ColorLayer::create(vg::Color4B(24, 28, 52, 255)), -1);

    auto* box = vg::NineSliceSprite::create("demo_panel.png", vg::Rect(8, 8, 32, 32));
    box->setPreferredSize(vg::Size(420, 260));
    box->setPosition(480, 370);
    box->setName(kMonsterBox);
    addChild(box);
    monsterBox_ = box;

    monster_ = vg::Sprite::create("demo_coin.png");
    monster_->setScale(3);
    // Relative to the box, not the scene: half of its 420 by 260 size.
    monster_->setPosition(210, 130);
    monster_->setColor(vg::Color3B(255, 120, 120));
    box->addChild(monster_);

    life_ = vg::ProgressBar::create(vg::Sprite::create("demo_bar.png"));
    life_->setType(vg::ProgressBar::Type::Bar);
    // With the midpoint at the left edge and change in x only, the bar empties toward the left and
    // keeps its height.
    life_->setMidpoint(vg::Vec2(0, 0.5f));
    life_->setBarChangeRate(vg::Vec2(1, 0));
    life_->setPercentage(100);
    life_->setPosition(480, 210);
    life_->setName(kLifeBar);
    addChild(life_);

    auto* spinner = vg::Sprite::create("demo_coin.png");
    spinner->setPosition(880, 580);
    spinner->setName(kSpinner);
    spinner->runAction(vg::RepeatForever::create(vg::RotateBy::create(2, 360)));
    addChild(spinner);

    trail_ = vg::MotionStreak::create(0.3f, 3, 24, vg::Color3B(255, 230, 120), "demo_trail.png");
    trail_->setName(kTrail);
    addChild(trail_, 5);

    addButtons();
    addLabels();

    auto* touches = vg::TouchOneByOneListener::create();
    touches->onTouchBegan = [this](vg::Touch* touch, vg::Event*) { return touchBegan(touch); };
    touches->onTouchMoved = [this](vg::Touch* touch, vg::Event*) { touchMoved(touch); };
    touches->onTouchEnded = [this](vg::Touch*, vg::Event*) { swiping_ = false; };
    touches->onTouchCancelled = [this](vg::Touch*, vg::Event*) { swiping_ = false; };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);

    auto* keys = vg::KeyListener::create();
    keys->onKeyReleased = [](vg::KeyCode key, vg::Event*) {
        if (key == vg::KeyCode::Back) vg::Director::getInstance().end();
    };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

float DemoScene::getLife() const { return life_->getPercentage(); }

// Returns true even outside the box, so that later moves still arrive: the trail follows the
// finger and a swipe may enter the box from outside.
bool DemoScene::touchBegan(vg::Touch* touch) {
    const vg::Vec2 point = touch->getLocation();
    // Cleared before the move; otherwise a streak would join the last touch's end to this point.
    trail_->reset();
    trail_->setPosition(point);
    swipeFrom_ = point;
    swiping_ = monsterBox_->getWorldBoundingBox().containsPoint(point);
    return true;
}

void DemoScene::touchMoved(vg::Touch* touch) {
    const vg::Vec2 point = touch->getLocation();
    trail_->setPosition(point);
    // Leaving the box drops the distance gathered so far, and coming back in starts a new
    // measurement at the entry point.
    if (!monsterBox_->getWorldBoundingBox().containsPoint(point)) {
        swiping_ = false;
        return;
    }
    if (!swiping_) {
        swiping_ = true;
        swipeFrom_ = point;
    }
    // Either direction counts, and exactly 50 is not enough. From x = 300, a move to 340 does
    // nothing and one to 352 hits and becomes the new start. One move event gives at most one hit:
    // a jump of 120 points hits once and the rest is discarded.
    if (std::fabs(point.x - swipeFrom_.x) > kSwipeStep) {
        swipeFrom_ = point;
        hit();
    }
}

void DemoScene::hit() {
    ++hits_;
    monster_->stopActionByTag(kMonsterPopTag);
    // A pop stopped midway leaves an in-between scale, so the next one starts again from the
    // resting size of 3.
    monster_->setScale(3);
    auto* pop = vg::Sequence::create({vg::ScaleTo::create(0.05f, 3.4f), vg::ScaleTo::create(0.1f, 3)});
    pop->setTag(kMonsterPopTag);
    monster_->runAction(pop);
    const float life = life_->getPercentage() - kLifePerHit;
    // The margin absorbs float error near zero. Nine hits take 100 down to 10; the tenth gives 0,
    // falls through and counts as a kill.
    if (life > 0.5f) {
        life_->setPercentage(life);
        updateKills();
        return;
    }
    ++kills_;
    dropCoin();
    newMonster();
    updateKills();
}

// Also runs from the "Again" button, where it refills life without a kill or coin and leaves both
// counters alone.
void DemoScene::newMonster() {
    life_->setPercentage(100);
    monster_->setScale(0.1f);
    // On a kill, the pop that hit() has just started is still running and would pull the scale
    // away from the growth.
    monster_->stopActionByTag(kMonsterPopTag);
    auto* grow = vg::EaseBackInOut::create(vg::ScaleTo::create(0.4f, 3));
    grow->setTag(kMonsterPopTag);
    monster_->runAction(grow);
}

void DemoScene::dropCoin() {
    auto* coin = vg::Sprite::create("demo_coin.png");
    coin->setName(kCoin);
    // The coin is a child of the scene, as the box is, so the box's position can be used
    // unchanged. The jump carries it from (480, 370) to (620, 310).
    coin->setPosition(monsterBox_->getPosition());
    addChild(coin, 4);
    // The steps run in order, about 0.75 seconds in all; without the final removal, each kill
    // would leave an invisible coin in the scene.
    coin->runAction(vg::Sequence::create({vg::JumpBy::create(0.45f, vg::Vec2(140, -60), 90, 1),
                                          vg::FadeOut::create(0.3f), vg::RemoveSelf::create()}));
}

void DemoScene::addButtons() {
    auto* hitItem = button("Hit", kHitButton, [this](vg::Ref*) { hit(); });
    auto* resetItem = button("Again", kResetButton, [this](vg::Ref*) { newMonster(); });
    auto* offItem = button("Off", kOffButton, [](vg::Ref*) {});
    offItem->setEnabled(false);
    auto* menu = vg::Menu::create({hitItem, offItem, resetItem});
    menu->alignItemsHorizontallyWithPadding(40);
    menu->setPosition(480, 80);
    addChild(menu, 2);
}

void DemoScene::addLabels() {
    auto* title = vg::Label::createWithTTF("Swipequest engine demo", "arial.ttf", 36);
    title->setTextColor(vg::Color4B(255, 240, 200, 255));
    title->enableOutline(kBrown, 2);
    title->setPosition(480, 600);
    title->setName(kTitle);
    addChild(title, 1);

    auto* caption = vg::Label::createWithTTF("发弹幕 · 大字报 · 小道消息 · 默认 · 发送", "W12_0.ttc", 24);
    caption->setTextColor(vg::Color4B(255, 220, 120, 255));
    caption->enableShadow();
    caption->setPosition(480, 552);
    caption->setName(kCaption);
    addChild(caption, 1);

    auto* help = vg::Label::createWithTTF("Swipe across the box: every 50 points of a swipe is a hit.", "arial.ttf", 18,
                                          vg::Size(200, 120), vg::TextHAlign::Center, vg::TextVAlign::Center);
    help->setTextColor(vg::Color4B(200, 210, 255, 255));
    help->setPosition(140, 370);
    addChild(help, 1);

    killsLabel_ = vg::Label::createWithTTF("", "arial.ttf", 28);
    killsLabel_->setTextColor(vg::Color4B(255, 255, 255, 255));
    killsLabel_->setPosition(480, 160);
    killsLabel_->setName(kKills);
    addChild(killsLabel_, 1);
    // Fills the empty label with zero counts, and must come after killsLabel_ is set.
    updateKills();
}

void DemoScene::updateKills() {
    killsLabel_->setString("Kills: " + std::to_string(kills_) + "   Hits: " + std::to_string(hits_));
}
