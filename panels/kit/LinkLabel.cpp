/*
 * Turns a label into an underlined text link with its own touch listener. create builds the look
 * and registers the listener, whose four handlers forward to the touch methods; these change the
 * look through press alone, and pressed_ decides whether a lift can fire the callback.
 */
#include "panels/kit/LinkLabel.h"

#include <utility>

#include "battle/GameStyle.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Director.h"
#include "platform/scene/Sprite.h"

const vg::Vec2 LinkLabel::kPressOffset(1, -1);

namespace {
constexpr float kUnderlineWidth = 1.5f;
}

LinkLabel* LinkLabel::create(const std::string& text, float fontSize, std::function<void()> onClick) {
    auto* link = new LinkLabel();
    link->onClick_ = std::move(onClick);
    link->build(text, fontSize);
    return vg::autoreleased(link);
}

void LinkLabel::build(const std::string& text, float fontSize) {
    setFontName(gamestyle::kFont);
    setFontSize(fontSize);
    setString(text);
    setTextColor(gamestyle::green());

    const vg::Size size = getContentSize();
    underline_ = gamestyle::sprite("cell_1.png");
    const vg::Color4B green = gamestyle::green();
    underline_->setColor(vg::Color3B(green.r, green.g, green.b));
    const float barWidth = underline_->getContentSize().width;
    // The bar picture is stretched to the text: a text 80 wide and a bar 10 wide give a scale of
    // 1.5 x 80 / 10 = 12.
    if (barWidth > 0) underline_->setScaleX(kUnderlineWidth * size.width / barWidth);
    underline_->setPosition(size.width / 2, 0);
    addChild(underline_, -1);

    listener_ = vg::TouchOneByOneListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](vg::Touch* touch, vg::Event*) { return touchBegan(touch->getLocation()); };
    listener_->onTouchMoved = [this](vg::Touch* touch, vg::Event*) { touchMoved(touch->getLocation()); };
    listener_->onTouchEnded = [this](vg::Touch* touch, vg::Event*) { touchEnded(touch->getLocation()); };
    listener_->onTouchCancelled = [this](vg::Touch*, vg::Event*) { touchCancelled(); };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

bool LinkLabel::contains(const vg::Vec2& world) const {
    // The bounding box is in the parent's space, so the world point is converted there and not
    // into the link's own space.
    const vg::Vec2 local = getParent() ? getParent()->convertToNodeSpace(world) : world;
    return getBoundingBox().containsPoint(local);
}

void LinkLabel::press(bool pressed) {
    // Moves call this again and again; without this test each call would shift the link further.
    // The shift is relative, so a link that its owner moved while pressed keeps its new place.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    setTextColor(pressed ? gamestyle::linkPressed() : gamestyle::green());
    const vg::Vec2 offset = pressed ? kPressOffset : vg::Vec2(-kPressOffset.x, -kPressOffset.y);
    setPosition(getPositionX() + offset.x, getPositionY() + offset.y);
}

bool LinkLabel::touchBegan(const vg::Vec2& world) {
    if (!isVisibleInTree() || !contains(world)) return false;
    press(true);
    return true;
}

void LinkLabel::touchMoved(const vg::Vec2& world) { press(contains(world)); }

void LinkLabel::touchEnded(const vg::Vec2& world) {
    if (!pressed_) return;
    // Tested before the release, because press(false) moves the box that contains checks.
    const bool inside = contains(world);
    press(false);
    if (!inside || !onClick_) return;
    // The callback may close the popup that holds the link.
    vg::RefPtr<LinkLabel> keep(this);
    // A copy is called, so the callback may replace onClick_ through setOnClick without destroying
    // the function that is running.
    const std::function<void()> onClick = onClick_;
    onClick();
}

void LinkLabel::touchCancelled() { press(false); }
