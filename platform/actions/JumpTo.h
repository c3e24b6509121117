#pragma once

#include "platform/actions/JumpBy.h"

namespace vg {

// Jumps the node to a position in `jumps` hops of the given height.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, Vec2(), height, jumps), end_(position) {}
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

}  // namespace vg
