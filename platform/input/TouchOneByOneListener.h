#pragma once

#include <functional>
#include <unordered_set>

#include "platform/input/Event.h"
#include "platform/input/EventListener.h"
#include "platform/input/Touch.h"

namespace vg {

// Hears touches one at a time. onTouchBegan answers whether it claims the
// touch; only claimers hear that touch's moves and end. A swallowing
// listener that claims a touch hides it from every listener after it (and
// from all-at-once listeners); one that answers false lets it through.
class TouchOneByOneListener : public EventListener {
public:
    static TouchOneByOneListener* create();
    TouchOneByOneListener() : EventListener(Kind::TouchOneByOne) {}
    const char* className() const override { return "vg::TouchOneByOneListener"; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    // Dispatcher bookkeeping: the touches this listener claimed.
    bool claimsTouch(int touchId) const { return claimed_.count(touchId) != 0; }
    void claimTouch(int touchId) { claimed_.insert(touchId); }
    void releaseTouch(int touchId) { claimed_.erase(touchId); }

private:
    bool swallow_ = false;
    std::unordered_set<int> claimed_;
};

}  // namespace vg
