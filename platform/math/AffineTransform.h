#pragma once

#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"

namespace vg {

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y);

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned box around the mapped rectangle.
    Rect apply(const Rect& r) const;
    // this after other: (this * other)(p) = this(other(p)). A child's world
    // transform is parentWorld * childLocal.
    AffineTransform operator*(const AffineTransform& other) const;
    // The identity for a singular map, so a zero scale never gives NaN points.
    AffineTransform inverse() const;
    bool operator==(const AffineTransform& o) const;
};

}  // namespace vg
