#pragma once

#include <functional>

#include "platform/scene/Node.h"

namespace vg {

// A button in a Menu. Its hit area is its own rectangle (0, 0, content
// size) in its own space, through the full transform. A menu counts a hit
// only on an enabled, visible item. The callback gets the item (the game
// reads its tag). An item with no pictures is an empty item: give it a
// content size to make it hittable.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    explicit MenuItem(Callback callback = nullptr);
    const char* className() const override { return "vg::MenuItem"; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    // The hit rectangle in the parent's space.
    Rect rect() const { return getBoundingBox(); }
    // Whether a world point falls on the item's own rectangle.
    bool containsWorldPoint(const Vec2& point) const;

    // Pressed look on and off; activate runs the callback.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void activate();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace vg
