#pragma once

#include "platform/actions/ActionInterval.h"
#include "platform/math/Vec2.h"

namespace vg {

// Shakes the node around its position by up to `strength` points in x and y
// for the duration, then puts it back where it was.
class Shake : public ActionInterval {
public:
    static Shake* create(float duration, float strength);
    Shake(float duration, float strength) : ActionInterval(duration), strength_(strength) {}

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Vec2 start_;
    float strength_;
};

}  // namespace vg
