#pragma once

#include "platform/actions/BezierBy.h"

namespace vg {

// Moves the node along a cubic Bezier path given in its parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo(float duration, const BezierConfig& config) : BezierBy(duration, config), absolute_(config) {}
    void startWithTarget(Node* target) override;

private:
    BezierConfig absolute_;
};

}  // namespace vg
