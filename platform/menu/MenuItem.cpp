/*
 * Gives a button its centred anchor, a hit test in its own space, and an activation that does
 * nothing when it is disabled or has no callback.
 */
#include "platform/menu/MenuItem.h"

#include "platform/base/RefPtr.h"
#include "platform/scene/Autoreleased.h"

namespace vg {

MenuItem* MenuItem::create(Callback callback) { return autoreleased(new MenuItem(std::move(callback))); }

MenuItem::MenuItem(Callback callback) : callback_(std::move(callback)) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

bool MenuItem::containsWorldPoint(const Vec2& point) const {
    return Rect(Vec2(), getContentSize()).containsPoint(convertToNodeSpace(point));
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may close the popup holding this item.
    RefPtr<MenuItem> self(this);
    // A copy is run because the callback may call setCallback, which would destroy the function
    // while it executes.
    const Callback callback = callback_;
    callback(this);
}

}  // namespace vg
