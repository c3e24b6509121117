#pragma once

#include <functional>

namespace vg {
class Node;
}

// The hold and the tap of one finger on a layer's buttons. A hold of 0.5 s
// fires once; the scene's flag lets only one layer's hold wait at a time. A
// lift is a tap only when no hold fired and it came within 1 s of the touch.
class LongPress {
public:
    explicit LongPress(int actionTag) : actionTag_(actionTag) {}

    // Touch start at `now` (the layer's monotonic seconds): unless a hold
    // already waits, `onHold` runs on `owner` 0.5 s later.
    void begin(vg::Node& owner, bool& pending, double now, std::function<void()> onHold);
    // First thing `onHold` does: false when the hold no longer counts.
    bool fire(bool& pending);
    // Touch end: the waiting hold is cancelled; true when the lift may be a tap.
    bool end(vg::Node& owner, bool& pending, double now);

private:
    int actionTag_;
    double touchTime_ = 0;
    // The touch became a long press: its lift is no tap, popup or not.
    bool fired_ = false;
};
