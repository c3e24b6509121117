#pragma once

#include "platform/actions/MoveBy.h"

namespace vg {

// Moves the node to a position over the duration.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2()), end_(position) {}
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

}  // namespace vg
