/*
 * Places the node on a cardinal spline: update turns the time fraction into a position through
 * pointAt, which picks a segment and blends its four nearby points.
 */
#include "platform/actions/CardinalSplineTo.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

CardinalSplineTo* CardinalSplineTo::create(float duration, std::vector<Vec2> points, float tension) {
    return autoreleased(new CardinalSplineTo(duration, std::move(points), tension));
}

void CardinalSplineTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

Vec2 CardinalSplineTo::pointAt(float t) const {
    if (points_.empty()) return offset_;
    const int n = static_cast<int>(points_.size());
    if (n == 1) return points_[0] + offset_;
    t = std::clamp(t, 0.0f, 1.0f);
    const float scaled = t * static_cast<float>(n - 1);
    // The cap at n - 2 keeps t = 1 on the last segment: with 4 points, scaled is 3, segment 2 and
    // u 1, which gives the last point itself.
    int segment = std::min(static_cast<int>(std::floor(scaled)), n - 2);
    const float u = scaled - static_cast<float>(segment);
    // Clamping the index repeats the end points, which stand in for the neighbours that the first
    // and last segments lack.
    const auto at = [&](int i) { return points_[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]; };
    const Vec2 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
    // Cardinal basis: the tangents at p1 and p2 are (1 - tension) / 2 of the neighbours' chord.
    const float s = (1 - tension_) / 2;
    const float u2 = u * u, u3 = u2 * u;
    const float b1 = s * (-u3 + 2 * u2 - u);
    const float b2 = s * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
    const float b3 = s * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2);
    const float b4 = s * (u3 - u2);
    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4) +
           offset_;
}

void CardinalSplineTo::update(float t) {
    if (target_) target_->setPosition(pointAt(t));
}

}  // namespace vg
