#pragma once

#include "platform/actions/EaseAction.h"

namespace vg {

// Ends slowly: 1 - (1 - t) to the power rate.
class EaseOut : public EaseAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut(ActionInterval* action, float rate) : EaseAction(action), rate_(rate) {}

protected:
    float ease(float t) const override;
private:
    float rate_;
};

}  // namespace vg
