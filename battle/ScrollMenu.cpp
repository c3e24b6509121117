/*
 * Builds a menu that tells taps from scrolls by comparing where a touch began with where it ended.
 * The three factories lead to createWithArray; onTouchBegan stores the start point that
 * onTouchEnded measures from.
 */
#include "battle/ScrollMenu.h"

#include <cmath>

#include "platform/scene/Director.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Autoreleased.h"

ScrollMenu* ScrollMenu::createWithArray(const std::vector<vg::MenuItem*>& items) {
    auto* menu = vg::autoreleased(new ScrollMenu());
    for (vg::MenuItem* item : items) {
        // Null entries are skipped, so callers may leave gaps in the list.
        if (item) menu->addItem(item);
    }
    if (vg::TouchOneByOneListener* listener = menu->getTouchListener()) listener->setSwallowTouches(false);
    return menu;
}

ScrollMenu* ScrollMenu::createWithItems(const std::vector<vg::MenuItem*>& items) { return createWithArray(items); }

ScrollMenu* ScrollMenu::create(std::initializer_list<vg::MenuItem*> items) {
    return createWithArray(std::vector<vg::MenuItem*>(items));
}

bool ScrollMenu::onTouchBegan(vg::Touch* touch, vg::Event* event) {
    // Stored before the base class decides whether to take the touch.
    start_ = touch->getLocation();
    return vg::Menu::onTouchBegan(touch, event);
}

void ScrollMenu::onTouchEnded(vg::Touch* touch, vg::Event* event) {
    // One limit for both axes, taken from the width: 9.6 when it is 960.
    const float limit = 0.01f * vg::Director::getInstance().getVisibleSize().width;
    const vg::Vec2 end = touch->getLocation();
    // Must come before the base call, which would otherwise activate the item.
    if (std::fabs(end.x - start_.x) > limit || std::fabs(end.y - start_.y) > limit) cancelActivation();
    vg::Menu::onTouchEnded(touch, event);
}
