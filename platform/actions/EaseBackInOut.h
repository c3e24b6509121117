#pragma once

#include "platform/actions/EaseAction.h"

namespace vg {

// Pulls back a little before starting and overshoots a little before ending.
class EaseBackInOut : public EaseAction {
public:
    static EaseBackInOut* create(ActionInterval* action);
    explicit EaseBackInOut(ActionInterval* action) : EaseAction(action) {}

protected:
    float ease(float t) const override;

};

}  // namespace vg
