#pragma once

#include "platform/actions/RotateTo.h"

namespace vg {

// Turns the node by an angle (degrees clockwise) or by angles about x, y, z.
class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float degrees);
    static RotateBy* create(float duration, const Vec3& degrees);
    RotateBy(float duration, const Vec3& degrees) : RotateTo(duration, degrees, true), by_(degrees) {}
    void startWithTarget(Node* target) override;

private:
    Vec3 by_;
};

}  // namespace vg
