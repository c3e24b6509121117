#pragma once

#include "platform/actions/EaseAction.h"

namespace vg {

// Starts slowly: t to the power rate.
class EaseIn : public EaseAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn(ActionInterval* action, float rate) : EaseAction(action), rate_(rate) {}

protected:
    float ease(float t) const override;
private:
    float rate_;
};

}  // namespace vg
