#pragma once

#include "platform/actions/ActionInterval.h"
#include "platform/math/Vec2.h"

namespace vg {

// Moves the node by an offset over the duration.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_;
    Vec2 delta_;
};

}  // namespace vg
