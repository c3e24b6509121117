#pragma once

#include <vector>

#include "platform/actions/ActionInterval.h"
#include "platform/math/Vec2.h"

namespace vg {

// Moves the node through a list of points (parent space) along a cardinal
// spline; tension 0 gives a Catmull-Rom curve, 1 straight lines. Each
// segment between two points takes an equal share of the duration.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, std::vector<Vec2> points, float tension);
    CardinalSplineTo(float duration, std::vector<Vec2> points, float tension)
        : ActionInterval(duration), points_(std::move(points)), tension_(tension) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The point at fraction t of the path (exposed for tests and trails).
    Vec2 pointAt(float t) const;

protected:
    // Added to every point (the "by" form's start).
    Vec2 offset_;

private:
    std::vector<Vec2> points_;
    float tension_;
};

}  // namespace vg
