/*
 * Follows one touch at a time and turns it into at most one item activation. The constructor's
 * listener forwards to the four touch handlers, which share the tracking flag, the item the touch
 * began on, the item shown pressed and the cancel flag. They use getItemForTouch for hit tests.
 * The align methods place children from their current size and scale, so they must run again after
 * either changes.
 */
#include "platform/menu/Menu.h"

#include <algorithm>

#include "platform/scene/Director.h"
#include "platform/scene/Autoreleased.h"

namespace vg {

Menu* Menu::create() { return autoreleased(new Menu()); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    for (MenuItem* item : items) {
        // Null entries are skipped, so a list may hold optional items.
        if (item) menu->addChild(item);
    }
    return menu;
}

Menu::Menu() {
    const Size win = Director::getInstance().getWinSize();
    setPosition(win.width / 2, win.height / 2);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    listener_ = RefPtr<TouchOneByOneListener>(TouchOneByOneListener::create());
    listener_->setSwallowTouches(true);
    // The menu outlives its listener's registration (clean-up removes it), so plain this is safe.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

MenuItem* Menu::getItemForTouch(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Reverse draw order: the item drawn on top wins.
    std::vector<Node*> ordered;
    for (const auto& c : children) ordered.push_back(c.get());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Node* a, const Node* b) { return a->getLocalZOrder() > b->getLocalZOrder(); });
    for (auto it = ordered.begin(); it != ordered.end(); ++it) {
        // Children that are not items, and hidden or disabled items, do not block an item beneath
        // them.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one is tracked, so the state below belongs to a single
    // touch.
    if (tracking_ || !enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = getItemForTouch(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    cancelled_ = false;
    touched_ = RefPtr<MenuItem>(item);
    selected_ = RefPtr<MenuItem>(item);
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) return;
    MenuItem* item = getItemForTouch(touch->getLocation());
    // Also covers a touch that stays off every item, where both sides are null. touched_ is left
    // alone, so sliding back to the first item can still activate it.
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = RefPtr<MenuItem>(item);
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    // The callback may remove this menu, so the menu and both items are held until the method
    // returns.
    RefPtr<Menu> self(this);
    RefPtr<MenuItem> selected = std::move(selected_);
    RefPtr<MenuItem> touched = std::move(touched_);
    if (selected) selected->unselected();
    if (cancelled_ || !touched || !enabled_) return;
    // Pressing A and releasing over B activates nothing. The fresh hit test also rejects an item
    // that was hidden or disabled during the touch.
    if (getItemForTouch(touch->getLocation()) == touched.get()) touched->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    tracking_ = false;
    if (selected_) selected_->unselected();
    selected_.reset();
    touched_.reset();
}

void Menu::cancelActivation() {
    // tracking_ stays set, so the menu keeps the touch until it ends; the next onTouchBegan clears
    // the flag.
    cancelled_ = true;
    if (selected_) selected_->unselected();
    selected_.reset();
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starts one padding short because the loop adds one per child. Widths 40 and 60 with padding
    // 5 give 105, so x starts at -52.5 and the centres land at -32.5 and 22.5.
    float width = -padding;
    for (const auto& child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (const auto& child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (const auto& child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    // Y points up, so the first child goes on top. Heights 20 and 30 with padding 10 total 60,
    // giving centres at 20 and -15.
    float y = height / 2;
    for (const auto& child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

}  // namespace vg
