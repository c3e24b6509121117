/*
 * Plays a timed opening scene: two figures slide in, talk in bubbles, give way to two fight
 * animations and are thrown off. start() builds the figures and bubbles, then queues every step as
 * a delayed action on one holder node, so stopping that node cancels whatever is left. The steps
 * share the member pointers, and each relies on what earlier ones created, hid or removed. The
 * caller's done callback is fired from the same timeline.
 */
#include "battle/IntroScript.h"

#include "battle/GameStyle.h"

#include "platform/actions/BezierTo.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Spawn.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/ArmatureAnimation.h"
#include "platform/skeleton/ArmatureDataManager.h"

namespace {

// Takes the pointer by reference and nulls it, so the timeline and the destructor can both remove
// the same node without doing it twice.
template <class T>
void removeNode(T*& node) {
    if (!node) return;
    node->stopAllActions();
    node->removeFromParent();
    node = nullptr;
}

}  // namespace

IntroScript::IntroScript(Wiring wiring) : wiring_(std::move(wiring)) {}

IntroScript::~IntroScript() {
    // The timeline calls back here: it ends with the script.
    if (holder_) {
        holder_->stopAllActions();
        holder_->removeFromParent();
    }
    // These hang on the scene, not on the holder, so removing the holder does not take them along.
    removeNode(left_);
    removeNode(right_);
    removeNode(leftBubble_);
    removeNode(rightBubble_);
    removeNode(fight_);
}

// Without a text function the key itself is shown.
std::string IntroScript::text(const std::string& key) const { return wiring_.text ? wiring_.text(key) : key; }

// Returns the bubble hidden, for the timeline to reveal, and hands its label back through the last
// parameter. The label is the bubble's child: it is placed in the bubble's own coordinates and
// goes when the bubble is removed.
vg::Sprite* IntroScript::bubble(const char* name, const std::string& key, vg::Label*& label) {
    vg::Sprite* made = gamestyle::sprite(name);
    made->setAnchorPoint(vg::Vec2(0.5f, 0.0f));
    made->setScale(wiring_.uiScale);
    made->setVisible(false);
    label = vg::Label::createWithTTF(text(key), "W12_0.ttc", 26);
    label->setTextColor(vg::Color4B(0, 0, 0, 255));
    const vg::Size size = made->getContentSize();
    label->setPosition(0.5f * size.width, 0.65f * size.height);
    made->addChild(label);
    wiring_.scene->addChild(made, 1);
    return made;
}

vg::Armature* IntroScript::fighter(const char* name, int zOrder) {
    vg::Armature* made = vg::Armature::create(name);
    made->setPosition(0.555f * wiring_.visible.width, 0.5f * wiring_.visible.height);
    made->setScale(wiring_.uiScale);
    made->getAnimation()->playWithIndex(0, 0);
    wiring_.scene->addChild(made, zOrder);
    return made;
}

// The delays run side by side from the moment of start(), so seconds is a time on the timeline and
// not a gap after the previous step.
void IntroScript::at(float seconds, std::function<void()> step) {
    holder_->runAction(vg::Sequence::create({vg::DelayTime::create(seconds), vg::CallFunc::create(std::move(step))}));
}

void IntroScript::throwAway(vg::Sprite* figure, float c1x, float c1y, float c2x, float c2y, float ex, float ey) {
    if (!figure) return;
    const float w = wiring_.visible.width, h = wiring_.visible.height;
    figure->setVisible(true);
    vg::BezierConfig path{vg::Vec2(c1x * w, c1y * h), vg::Vec2(c2x * w, c2y * h), vg::Vec2(ex * w, ey * h)};
    figure->runAction(vg::Spawn::create({vg::BezierTo::create(0.2f, path), vg::FadeOut::create(0.2f)}));
}

void IntroScript::start() {
    // Without a scene, or while a timeline exists, the call does nothing.
    if (!wiring_.scene || holder_) return;
    const float w = wiring_.visible.width, h = wiring_.visible.height, s = wiring_.uiScale;
    holder_ = vg::Node::create();
    holder_->setName("Intro");
    wiring_.scene->addChild(holder_.get());

    vg::ArmatureDataManager& armatures = vg::ArmatureDataManager::getInstance();
    armatures.addArmatureFileInfo("Lift_1.ExportJson");
    armatures.addArmatureFileInfo("Right_1.ExportJson");

    left_ = gamestyle::sprite("xiaoHong_1.png");
    left_->setScale(0.3f * s);
    left_->setPosition(0.1f * w, -0.5f * left_->getContentSize().height);
    wiring_.scene->addChild(left_, 1);
    leftBubble_ = bubble("leftTalk.png", "GamePlayScene_cpp_22", leftText_);
    // Placed for where the figure will stand after sliding in, not for its starting point below
    // the screen.
    leftBubble_->setPosition(0.5f * w, 0.33f * h + 0.5f * left_->getContentSize().height);

    right_ = gamestyle::sprite("leftHandHit_1.png");
    right_->setScale(0.3f * s);
    right_->setPosition(w + right_->getContentSize().width, -0.5f * right_->getContentSize().height);
    wiring_.scene->addChild(right_, 0);
    rightBubble_ = bubble("rightTalk.png", "GamePlayScene_cpp_25", rightText_);
    rightBubble_->setPosition(0.86f * w, 0.45f * h + 0.3f * right_->getContentSize().height);

    // The slide takes 0.1 seconds, so both figures have arrived when the first bubble opens at
    // 0.6.
    at(0.5f, [this, w, h, s] {
        left_->runAction(vg::Spawn::create(
            {vg::MoveTo::create(0.1f, vg::Vec2(0.5f * w, 0.33f * h)), vg::ScaleTo::create(0.1f, 0.9f * s)}));
        right_->runAction(
            vg::Spawn::create({vg::MoveTo::create(0.1f, vg::Vec2(0.7f * w, 0.45f * h)), vg::ScaleTo::create(0.1f, s)}));
    });
    at(0.6f, [this] { leftBubble_->setVisible(true); });
    at(2.1f, [this] {
        leftBubble_->setVisible(false);
        rightBubble_->setVisible(true);
    });
    at(3.6f, [this] {
        leftText_->setString(text("GamePlayScene_cpp_23"));
        leftBubble_->setVisible(true);
        rightBubble_->setVisible(false);
    });
    at(5.1f, [this] {
        leftBubble_->setVisible(false);
        left_->setVisible(false);
        right_->setVisible(false);
        fight_ = fighter("Lift_1", 9);
    });
    // The fight animation stays until 7.6; the figures return beneath it, at orders 1 and 0
    // against its 9.
    at(6.1f, [this] {
        leftText_->setString(text("GamePlayScene_cpp_24"));
        leftBubble_->setVisible(true);
        left_->setVisible(true);
        right_->setVisible(true);
    });
    // The left speaker has no more lines, so the bubble goes for good. The first animation must be
    // removed before fight_ is reused for the second.
    at(7.6f, [this] {
        removeNode(leftBubble_);
        left_->setVisible(false);
        right_->setVisible(false);
        removeNode(fight_);
        fight_ = fighter("Right_1", 9);
    });
    at(9.1f, [this] {
        rightText_->setString(text("GamePlayScene_cpp_26"));
        // The bubble was added at order 1, under the animation's 9; this lifts it to 10 so the
        // last line can be read.
        rightBubble_->setLocalZOrder(fight_->getLocalZOrder() + 1);
        rightBubble_->setVisible(true);
    });
    at(10.1f, [this] {
        removeNode(fight_);
        removeNode(rightBubble_);
        // The first control point is the spot where the figure stands, so the curve leaves from
        // there.
        throwAway(left_, 0.5f, 0.33f, 0.35f, 0.6f, 0.7f, 0.6f);
        throwAway(right_, 0.7f, 0.45f, 1.0f, 0.3f, 0.6f, 0.3f);
    });
    at(kBattleAfter, [this] {
        if (wiring_.done) wiring_.done();
    });
    at(kEnd, [this] {
        removeNode(left_);
        removeNode(right_);
        // Last: the holder goes, and with it this timeline.
        vg::RefPtr<vg::Node> holder = holder_;
        // The local reference keeps the node alive through its removal, while the emptied member
        // tells the destructor there is nothing left to stop.
        holder_.reset();
        holder->removeFromParent();
    });
}
