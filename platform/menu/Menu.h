#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/input/Event.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/MenuItem.h"
#include "platform/scene/Layer.h"

namespace vg {

// A group of buttons with its own swallowing one-by-one touch listener. A
// touch is claimed only when it lands on an enabled, visible item of an
// enabled, visible menu whose ancestors are all visible; the item shows
// pressed while the touch is over it and activates when the touch ends over
// the item it began on. cancelActivation() lets a scrolling container stop
// that activation. Placed at the screen centre until positioned.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    Menu();
    const char* className() const override { return "vg::Menu"; }

    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Items side by side (centred on the menu's origin), `padding` apart.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);

    // The touch under way activates nothing when it ends.
    void cancelActivation();
    TouchOneByOneListener* getTouchListener() const { return listener_.get(); }
    // The item a world point hits (top-most first), or null.
    MenuItem* getItemForTouch(const Vec2& worldPoint) const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

private:
    bool enabled_ = true;
    RefPtr<TouchOneByOneListener> listener_;
    RefPtr<MenuItem> touched_;    // where the touch began
    RefPtr<MenuItem> selected_;   // the item shown pressed
    bool tracking_ = false;
    bool cancelled_ = false;
};

}  // namespace vg
