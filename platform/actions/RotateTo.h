#pragma once

#include "platform/actions/ActionInterval.h"
#include "platform/math/Vec3.h"

namespace vg {

// Turns the node to an angle (degrees clockwise), or to angles about the
// x, y and z axes (the card flip turns (0, 1080, 0): three whole turns).
// The turn goes straight from the current angle to the target, whole turns
// included; it does not take the shortest way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    static RotateTo* create(float duration, const Vec3& degrees);
    RotateTo(float duration, const Vec3& degrees, bool threeD)
        : ActionInterval(duration), end_(degrees), threeD_(threeD) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec3 start_;
    Vec3 end_;
    bool threeD_;
};

}  // namespace vg
