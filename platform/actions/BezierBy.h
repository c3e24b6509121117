#pragma once

#include "platform/actions/ActionInterval.h"
#include "platform/math/Vec2.h"

namespace vg {

// Two control points and an end point of a cubic Bezier path.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Moves the node along a cubic Bezier path whose points are offsets from
// where it starts.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_;
    BezierConfig config_;   // relative to start_ while running
};

}  // namespace vg
