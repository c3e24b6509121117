#pragma once

#include "platform/actions/CardinalSplineTo.h"

namespace vg {

// A cardinal spline whose points are offsets from where the node starts.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, std::vector<Vec2> points, float tension);
    CardinalSplineBy(float duration, std::vector<Vec2> points, float tension)
        : CardinalSplineTo(duration, std::move(points), tension) {}
    void startWithTarget(Node* target) override;
};

}  // namespace vg
